// Mudlark platform seam: textures and sprites.
//
// A Texture is a picture held on the CPU side as RGBA8 pixels, rows from the top. Whoever changes
// the pixels calls Apply() so the renderer uploads the new content on its next draw (it compares
// `version` with what it uploaded). Pictures come from bytes (PNG or JPEG, including untrusted
// downloads: bad or oversized data gives nullptr and a log line, never a crash) or are drawn by
// code: the game ships no picture files. The plain pictures below (solid, rounded rectangle,
// circle, gradient) are drawn here; any other shape can be painted with platform/sdf.h.
// A Sprite is a rectangle of a texture, what an Image shows.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace ml {

// Limits for decoding untrusted pictures (every decoded picture is one: the game's own art is
// drawn by code). A small file can claim a huge picture, so the size in the header is checked
// before any decoding: at most kMaxTextureSide per side and kMaxPicturePixels in all (16 MiB of
// pixels, far above a promotion icon or banner).
inline constexpr int kMaxTextureSide = 8192;                          // pixels per side
inline constexpr std::size_t kMaxPicturePixels = 4u * 1024u * 1024u;  // width x height
inline constexpr std::size_t kMaxPictureBytes = 64u * 1024u * 1024u;  // encoded input

class Texture {
 public:
  Texture(int w, int h);  // transparent black; sides are held to 1..kMaxTextureSide
  Texture(const Texture& other);
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA8, width * height * 4 bytes, row 0 at the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& mutablePixels() { return pixels_; }
  // Colour of a pixel, components 0..1; out-of-range coordinates read transparent black.
  glm::vec4 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, glm::vec4 rgba);  // ignored outside the texture
  void Fill(glm::vec4 rgba);
  // Replaces size and content with a decoded picture. On failure the texture is unchanged, the
  // reason goes to the log (and `error` when given) and false is returned.
  bool LoadImage(std::span<const std::uint8_t> encoded, std::string* error = nullptr);
  // Marks the pixels changed for the renderer. With `makeNoLongerReadable` the CPU copy goes once
  // the renderer has uploaded it, for art that is only drawn: the picture stays on screen, and
  // from then on GetPixel reads transparent black and SetPixel and Fill do nothing.
  void Apply(bool makeNoLongerReadable = false) {
    ++version_;
    if (makeNoLongerReadable) readable_ = false;
  }
  std::uint64_t version() const { return version_; }
  bool isReadable() const { return readable_; }
  // For the renderer, after an upload: a texture that is no longer readable lets go of its pixels.
  void ReleasePixelsIfUnreadable();

  std::string name;
  // For the renderer only: its handle of the uploaded copy and the version it holds.
  mutable std::uint32_t rendererId = 0;
  mutable std::uint64_t rendererVersion = 0;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
  bool readable_ = true;
};

struct SpriteRect {
  float x = 0, y = 0, width = 0, height = 0;  // texture pixels, y from the top
};

class Sprite {
 public:
  std::shared_ptr<Texture> texture;
  SpriteRect rect;
  glm::vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  // Texture pixels at each edge (left, top, right, bottom) that a Sliced image keeps at their size:
  // corners are drawn unstretched, edges stretch along their length and the middle both ways. At
  // the default 100 pixels per unit a border pixel is one canvas unit.
  glm::vec4 border{0.0f};
  std::string name;
  // Size in pixels.
  glm::vec2 size() const { return {rect.width, rect.height}; }
};

// The sprite in `entry` while something still holds it, else a new one from `make` (which `entry`
// then watches). Generated art is shared this way by every image that shows it and goes with the
// last of them: a cache that kept it would hold it, and its GPU copy, for the whole run.
template <typename Make>
std::shared_ptr<Sprite> SharedWhileUsed(std::weak_ptr<Sprite>& entry, const Make& make) {
  if (auto alive = entry.lock()) return alive;
  std::shared_ptr<Sprite> sprite = make();
  entry = sprite;
  return sprite;
}

// Decodes PNG or JPEG bytes (size and dimension limits above). nullptr on failure, logged.
std::shared_ptr<Texture> TextureFromBytes(std::span<const std::uint8_t> encoded, std::string* error = nullptr);

// Tighter limits for one kind of picture (a downloaded icon has no business being 8192 pixels
// wide). They are checked like the general ones, on the input's length and the size its header
// claims, before anything is decoded; the general limits still hold as well.
struct PictureLimits {
  int maxSide = kMaxTextureSide;            // pixels per side
  std::size_t maxBytes = kMaxPictureBytes;  // encoded input
};
std::shared_ptr<Texture> TextureFromBytes(std::span<const std::uint8_t> encoded, const PictureLimits& limits,
                                          std::string* error = nullptr);
// A sprite over `rect` of `texture` (the whole texture when rect is empty); nullptr without texture.
std::shared_ptr<Sprite> CreateSprite(std::shared_ptr<Texture> texture, SpriteRect rect = {},
                                     glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

// ---- pictures drawn by code (edges are anti-aliased; colours are 0..1 RGBA) ----
std::shared_ptr<Texture> SolidTexture(int w, int h, glm::vec4 color);
// A rounded rectangle filling the texture; `border` > 0 draws a ring of `borderColor` inside.
std::shared_ptr<Texture> RoundedRectTexture(int w, int h, float radius, glm::vec4 fill, float border = 0.0f,
                                            glm::vec4 borderColor = {0, 0, 0, 1});
std::shared_ptr<Texture> CircleTexture(int diameter, glm::vec4 fill, float ring = 0.0f);
// A rounded panel for an image of any size, shown Sliced: a small rounded rectangle whose corners
// are the sprite's border. However large the panel, its corners stay `radius` units round and its
// texture stays a few kilobytes (a full-screen card drawn at its size is megabytes, twice over once
// on the GPU). `border` > 0 draws a ring of `borderColor` inside, as RoundedRectTexture does. The
// pixels are not kept once the renderer has them (Texture::Apply).
std::shared_ptr<Sprite> RoundedPanelSprite(float radius, glm::vec4 fill, float border = 0.0f,
                                           glm::vec4 borderColor = {0, 0, 0, 1});
// From `top` at row 0 to `bottom` at the last row (or left to right when horizontal).
std::shared_ptr<Texture> GradientTexture(int w, int h, glm::vec4 top, glm::vec4 bottom, bool horizontal = false);

}  // namespace ml
