// CPU-side pixels of a texture, and sprites over them.
#include <algorithm>
#include <cmath>

#include "engine/texture/texture_hooks.h"
#include "platform/texture.h"

namespace ml {
namespace {

// A static inside the function is built on first use, so the hook exists whatever the order in
// which static objects start.
std::function<void(std::uint32_t)>& ReleaseHook() {
  static std::function<void(std::uint32_t)> hook;
  return hook;
}

// Zero and negative sizes become 1, so a new texture has at least one pixel.
int Side(int v) { return std::clamp(v, 1, kMaxTextureSide); }

// Rounds to the nearest step: 0.5 gives 127.5 and is stored as 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

void SetTextureReleaseHook(std::function<void(std::uint32_t)> hook) { ReleaseHook() = std::move(hook); }

// Starts as transparent black. The buffer size is computed from width_ and height_, so both must
// stay declared before pixels_.
Texture::Texture(int w, int h)
    : width_(Side(w)),
      height_(Side(h)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0) {}

// A copy is a new picture for the renderer: it gets its own upload.
Texture::Texture(const Texture& other)
    : name(other.name),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_),
      readable_(other.readable_) {}

Texture::~Texture() {
  // An id of 0 means there is nothing to release, and the hook may not be set.
  if (rendererId != 0 && ReleaseHook()) ReleaseHook()(rendererId);
}

void Texture::ReleasePixelsIfUnreadable() {
  // Swapping with an empty vector gives the memory back, where clear() would keep it reserved.
  // After that GetPixel returns transparent black, and SetPixel and Fill do nothing.
  if (!readable_) std::vector<std::uint8_t>().swap(pixels_);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return {0, 0, 0, 0};
  // In a texture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::SetPixel(int x, int y, glm::vec4 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

void Texture::Fill(glm::vec4 c) {
  const std::uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, &pixels_[i]);
}

bool Texture::LoadImage(std::span<const std::uint8_t> encoded, std::string* error) {
  // Decoded into a separate texture first, so a failure leaves this one as it was.
  std::shared_ptr<Texture> decoded = TextureFromBytes(encoded, error);
  if (!decoded) return false;
  width_ = decoded->width_;
  height_ = decoded->height_;
  pixels_ = std::move(decoded->pixels_);
  Apply();
  return true;
}

std::shared_ptr<Sprite> CreateSprite(std::shared_ptr<Texture> texture, SpriteRect rect, glm::vec2 pivot,
                                     float pixelsPerUnit) {
  if (!texture) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  // A rect without area stands for the whole texture.
  if (rect.width <= 0 || rect.height <= 0)
    rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  // Held inside the texture, so a sprite never samples outside it.
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  rect.x = std::clamp(rect.x, 0.0f, w);
  rect.y = std::clamp(rect.y, 0.0f, h);
  // The corner is clamped first because the room left depends on it: in a texture 64 wide, x 50
  // and width 30 become width 14.
  rect.width = std::clamp(rect.width, 0.0f, w - rect.x);
  rect.height = std::clamp(rect.height, 0.0f, h - rect.y);
  sprite->name = texture->name;
  // Moved only after the name and size have been read, since `texture` is null from here on.
  sprite->texture = std::move(texture);
  sprite->rect = rect;
  sprite->pivot = pivot;
  // Zero or a negative value falls back to 100, so the stored scale is above zero.
  sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return sprite;
}

}  // namespace ml
