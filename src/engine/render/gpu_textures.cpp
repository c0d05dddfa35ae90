#include "engine/render/gpu_textures.h"

namespace ml::render {

void UploadRgba(GLuint id, int width, int height, const std::uint8_t* pixels, bool repeat) {
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GpuTextures::~GpuTextures() {
  for (auto& [key, e] : textures_)
    if (e.id) glDeleteTextures(1, &e.id);
}

GLuint GpuTextures::Get(const std::shared_ptr<Texture>& texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return 0;
  Entry& e = textures_[texture.get()];
  // The same address may come back for a new texture after the old one died.
  if (e.source.lock() != texture) e.version = 0;
  e.source = texture;
  if (!e.id) glGenTextures(1, &e.id);
  if (e.version != texture->version()) {
    const auto& px = texture->pixels();
    if (px.size() < static_cast<std::size_t>(texture->width()) * texture->height() * 4) return 0;
    UploadRgba(e.id, texture->width(), texture->height(), px.data(), true);
    e.version = texture->version();
    texture->rendererId = e.id;
    texture->rendererVersion = e.version;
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
