/*
 * Turns CPU pictures into GL textures and keeps one GL texture per live picture. GpuTextures::Get
 * finds the entry by the picture's address, decides from the version and the mip state whether to
 * send pixels, and leaves the sending to UploadRgba, which asks HalveRgba for each smaller level.
 * Entries hold the picture weakly, so Sweep has to run now and then to delete the GL textures of
 * dead ones. The GL calls need the context that owns the ids to be current, in the destructor too.
 */
#include "engine/render/gpu_textures.h"

#include <algorithm>

#include "platform/log.h"

namespace ml::render {

// Adding 2 before dividing by 4 rounds to the nearest value: a sum of 6 gives 2, and four texels
// of 255 still give 255, so the cast cannot overflow. A width of 5 gives 2 columns, read from
// columns 0 to 3.
std::vector<std::uint8_t> HalveRgba(const std::uint8_t* pixels, int width, int height) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // The clamp matters only when a side is 1: both rows are then row 0, so the mean is taken over
    // the other direction alone.
    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    for (int x = 0; x < w; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int px, int py) { return pixels[(static_cast<std::size_t>(py) * width + px) * 4 + c]; };
        const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
        out[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return out;
}

void UploadRgba(GLuint id, int width, int height, const std::uint8_t* pixels, bool repeat, bool mipmaps) {
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  int levels = 1;
  if (mipmaps) {
    std::vector<std::uint8_t> level;
    const std::uint8_t* above = pixels;
    // An 8 x 2 picture goes to 4 x 1, 2 x 1 and 1 x 1, so `levels` ends at 4 and the highest level
    // is 3.
    for (int w = width, h = height; w > 1 || h > 1; ++levels) {
      // `above` may point into `level` here. The new level is complete in its own vector before
      // the assignment replaces the old one, so the source stays readable throughout.
      level = HalveRgba(above, w, h);
      w = std::max(1, w / 2);
      h = std::max(1, h / 2);
      glTexImage2D(GL_TEXTURE_2D, levels, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
      above = level.data();
    }
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GpuTextures::~GpuTextures() {
  for (auto& [key, e] : textures_)
    if (e.id) glDeleteTextures(1, &e.id);
}

GLuint GpuTextures::Get(const std::shared_ptr<Texture>& texture, TextureUse use) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return 0;
  Entry& e = textures_[texture.get()];
  // The same address may come back for a new texture after the old one died.
  if (e.source.lock() != texture) {
    e.version = 0;
    e.mipmapped = e.warned = false;
  }
  e.source = texture;
  if (!e.id) glGenTextures(1, &e.id);
  // Once an entry has mip levels it keeps them, so a picture used by both the UI and the 3D view
  // is not uploaded again at every switch.
  const bool mipmaps = use == TextureUse::World || e.mipmapped;
  if (e.version != texture->version() || mipmaps != e.mipmapped) {
    const auto& px = texture->pixels();
    // No pixels to send (a picture let go of them): what was uploaded stays, if anything was.
    if (px.size() < static_cast<std::size_t>(texture->width()) * texture->height() * 4) {
      if (!e.version && !e.warned) {
        e.warned = true;
        Log::Warning("Picture \"" + texture->name + "\" let go of its pixels before this window had them");
      }
      // Version 0 stands for nothing uploaded yet, so the caller gets 0, not the name of an empty
      // texture.
      return e.version ? e.id : 0;
    }
    UploadRgba(e.id, texture->width(), texture->height(), px.data(), true, mipmaps);
    e.version = texture->version();
    e.mipmapped = mipmaps;
    texture->rendererId = e.id;
    texture->rendererVersion = e.version;
    texture->ReleasePixelsIfUnreadable();
    ++uploads_;
  }
  return e.id;
}

void GpuTextures::Sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ml::render
