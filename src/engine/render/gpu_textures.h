// Textures on the GPU. Pictures are uploaded when a scene is prepared (or, for a picture that
// arrives later such as a download, on its first draw) and again when their version changes.
// The UI samples its pictures without mip levels (they are drawn near their own size), so only
// textures the 3D view uses get a mip chain.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/gl.h"
#include "platform/texture.h"

namespace ml::render {

enum class TextureUse { Ui, World };

class GpuTextures {
 public:
  GpuTextures() = default;
  GpuTextures(const GpuTextures&) = delete;
  GpuTextures& operator=(const GpuTextures&) = delete;
  ~GpuTextures();

  // The GL texture for `texture` (0 for none), with mip levels when the 3D view uses it.
  GLuint Get(const std::shared_ptr<Texture>& texture, TextureUse use);
  void Sweep();
  std::size_t uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<Texture> source;
    GLuint id = 0;
    std::uint64_t version = 0;
    bool mipmapped = false;
    bool warned = false;  // about a picture that came without pixels
  };
  std::unordered_map<const Texture*, Entry> textures_;
  std::size_t uploads_ = 0;
};

// Uploads RGBA8 pixels (rows from the top) into `id` with the given wrap mode: with `mipmaps` the
// whole chain, else the one level (and the texture says so, so that any sampler finds it complete).
// The chain is made here, not by glGenerateMipmap: on a software renderer the driver's own
// generation compiles a shader first, about 90 ms at start-up.
void UploadRgba(GLuint id, int width, int height, const std::uint8_t* pixels, bool repeat, bool mipmaps);

// The next mip level of an RGBA8 picture: each texel the mean of the 2 x 2 below it (a last odd
// row or column is left out), max(1, side / 2) a side.
std::vector<std::uint8_t> HalveRgba(const std::uint8_t* pixels, int width, int height);

}  // namespace ml::render
