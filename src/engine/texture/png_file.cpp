/*
 * Turns RGBA pixels into PNG bytes by giving SDL_image a stream whose callbacks write into a
 * vector. EncodePng wraps the caller's pixels in a surface, points the stream at `out` and lets
 * the library drive the callbacks. SavePng touches the disk only after encoding has succeeded, and
 * both report a failure through `error`.
 */
#include "engine/texture/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace ml {

namespace {

// An SDL stream that appends to a byte vector (the encoder may also seek back and overwrite).
struct MemoryStream {
  std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};

// data1 points to a local variable of EncodePng, so the stream must be closed before that function
// returns.
MemoryStream& Stream(SDL_RWops* rw) { return *static_cast<MemoryStream*>(rw->hidden.unknown.data1); }

Sint64 StreamSize(SDL_RWops* rw) { return static_cast<Sint64>(Stream(rw).bytes->size()); }

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  MemoryStream& s = Stream(rw);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.at) : StreamSize(rw);
  Sint64 to = base + offset;
  // SDL_SetError returns -1, the failure value of a seek. A position past the end is accepted, and
  // the next write fills the gap with zeros.
  if (to < 0) return SDL_SetError("seek before the start");
  s.at = static_cast<std::size_t>(to);
  return to;
}

std::size_t StreamRead(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }

std::size_t StreamWrite(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
  MemoryStream& s = Stream(rw);
  const std::size_t n = size * count;
  // Grows only when needed: with 10 bytes held, writing 4 at position 4 keeps the size, while
  // writing 4 at position 8 makes it 12.
  if (s.bytes->size() < s.at + n) s.bytes->resize(s.at + n);
  std::memcpy(s.bytes->data() + s.at, data, n);
  s.at += n;
  // SDL expects the number of items written, not of bytes.
  return count;
}

int StreamClose(SDL_RWops* rw) {
  // Frees only the SDL handle; the MemoryStream and its vector belong to EncodePng and its caller.
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool EncodePng(const std::uint8_t* rgba, int width, int height, std::vector<std::uint8_t>& out, std::string& error) {
  out.clear();
  // The surface borrows the pixels without copying, so they must stay valid until it is freed.
  // Rows are taken as tightly packed, width * 4 bytes each.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  MemoryStream stream{&out};
  SDL_RWops* rw = SDL_AllocRW();
  bool ok = rw != nullptr;
  if (ok) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &stream;
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    rw->close = StreamClose;
    // The 1 hands `rw` over to be closed by the library, so it must not be freed again below.
    ok = IMG_SavePNG_RW(surface, rw, 1) == 0;
    if (!ok) error = IMG_GetError();
  } else {
    error = SDL_GetError();
  }
  SDL_FreeSurface(surface);
  if (ok && out.empty()) {
    error = "the encoder wrote nothing";
    ok = false;
  }
  return ok;
}

bool SavePng(const std::string& path, const std::uint8_t* rgba, int width, int height, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!EncodePng(rgba, width, height, bytes, error)) return false;
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A folder that cannot be created shows up as a failed write just below.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!Files::WriteAllBytes(path, bytes)) {
    error = "could not write the whole file (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  return true;
}

}  // namespace ml
