// Picture decoding with SDL2_image. The bytes may come from a download, so they are checked
// before the decoder sees them: the type must be PNG or JPEG, the input at most kMaxPictureBytes,
// and the size in the header at most kMaxTextureSide per side and kMaxPicturePixels in all (a
// tiny file can claim a huge picture; refusing it here keeps a bad download from taking half a
// gigabyte and a second of decoding).
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/log.h"
#include "platform/texture.h"

namespace ml {
namespace {

enum class Kind { Unknown, Png, Jpeg };

Kind Sniff(std::span<const std::uint8_t> b) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return Kind::Png;
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Kind::Jpeg;
  return Kind::Unknown;
}

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t Be16(const std::uint8_t* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }

// Width and height from the header; false when the header is missing or damaged.
bool PngSize(std::span<const std::uint8_t> b, std::uint32_t& w, std::uint32_t& h) {
  // Signature, then the IHDR chunk: length (4), "IHDR", width (4), height (4).
  if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
  w = Be32(b.data() + 16);
  h = Be32(b.data() + 20);
  return true;
}

bool JpegSize(std::span<const std::uint8_t> b, std::uint32_t& w, std::uint32_t& h) {
  std::size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF) return false;
    std::uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    std::uint32_t length = Be16(&b[i + 2]);
    if (length < 2) return false;
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 9 > b.size()) return false;
      h = Be16(&b[i + 5]);
      w = Be16(&b[i + 7]);
      return true;
    }
    i += 2 + length;
  }
  return false;
}

std::shared_ptr<Texture> Fail(const std::string& reason, std::string* error) {
  Log::Warning("Picture not loaded: " + reason);
  if (error) *error = reason;
  return nullptr;
}

}  // namespace

std::shared_ptr<Texture> TextureFromBytes(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.empty()) return Fail("no data", error);
  if (bytes.size() > kMaxPictureBytes)
    return Fail("data too large (" + std::to_string(bytes.size()) + " bytes)", error);
  Kind kind = Sniff(bytes);
  if (kind == Kind::Unknown) return Fail("not a PNG or JPEG picture", error);
  std::uint32_t w = 0, h = 0;
  bool sized = kind == Kind::Png ? PngSize(bytes, w, h) : JpegSize(bytes, w, h);
  if (!sized) return Fail("damaged picture header", error);
  if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(kMaxTextureSide) ||
      h > static_cast<std::uint32_t>(kMaxTextureSide))
    return Fail("picture size " + std::to_string(w) + "x" + std::to_string(h) + " out of range", error);
  if (std::uint64_t(w) * h > kMaxPicturePixels)
    return Fail("picture of " + std::to_string(w) + "x" + std::to_string(h) + " is over the limit of " +
                    std::to_string(kMaxPicturePixels) + " pixels",
                error);

  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return Fail(SDL_GetError(), error);
  SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, kind == Kind::Png ? "PNG" : "JPG");
  if (!decoded) return Fail(std::string("cannot decode: ") + IMG_GetError(), error);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) return Fail(std::string("cannot convert: ") + SDL_GetError(), error);
  if (rgba->w <= 0 || rgba->h <= 0 || rgba->w > kMaxTextureSide || rgba->h > kMaxTextureSide ||
      std::uint64_t(rgba->w) * std::uint64_t(rgba->h) > kMaxPicturePixels) {
    SDL_FreeSurface(rgba);
    return Fail("decoded size out of range", error);
  }
  auto texture = std::make_shared<Texture>(rgba->w, rgba->h);
  std::vector<std::uint8_t>& px = texture->mutablePixels();
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&px[y * row],
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return texture;
}

std::shared_ptr<Texture> TextureFromBytes(std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                                          std::string* error) {
  if (bytes.size() > limits.maxBytes)
    return Fail(
        "data too large (" + std::to_string(bytes.size()) + " bytes, at most " + std::to_string(limits.maxBytes) + ")",
        error);
  Kind kind = Sniff(bytes);
  std::uint32_t w = 0, h = 0;
  bool sized = kind == Kind::Png ? PngSize(bytes, w, h) : kind == Kind::Jpeg && JpegSize(bytes, w, h);
  // An unknown type or a damaged header is the general decoder's to report.
  if (sized && (w > static_cast<std::uint32_t>(limits.maxSide) || h > static_cast<std::uint32_t>(limits.maxSide)))
    return Fail("picture size " + std::to_string(w) + "x" + std::to_string(h) + " over the limit of " +
                    std::to_string(limits.maxSide) + " per side",
                error);
  return TextureFromBytes(bytes, error);
}

}  // namespace ml
