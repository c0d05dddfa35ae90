// Textures on the GPU. Pictures are uploaded when a scene is prepared (or, for a picture that
// arrives later such as a download, on its first draw) and again when their version changes.
// Uploads build mipmaps so UI art drawn smaller than its pixels stays smooth.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/gl.h"
#include "platform/texture.h"

namespace ml::render {

class GpuTextures {
 public:
  GpuTextures() = default;
  GpuTextures(const GpuTextures&) = delete;
  GpuTextures& operator=(const GpuTextures&) = delete;
  ~GpuTextures();

  // The GL texture for `texture` (0 for none).
  GLuint Get(const std::shared_ptr<Texture>& texture);
  void Sweep();
  std::size_t uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<Texture> source;
    GLuint id = 0;
    std::uint64_t version = 0;
  };
  std::unordered_map<const Texture*, Entry> textures_;
  std::size_t uploads_ = 0;
};

// Uploads RGBA8 pixels (rows from the top) into `id` with mipmaps and the given wrap mode.
void UploadRgba(GLuint id, int width, int height, const std::uint8_t* pixels, bool repeat);

}  // namespace ml::render
