/*
 * Names each picture by a text key and looks it up in one map, drawing it only when no live sprite
 * has that key. RoundedSprite and IconSprite build the key and the drawing step, and SharedSprite
 * joins them. A new drawing parameter must go into the key too, or different pictures would be
 * shared as one.
 */
#include "scenes/widget_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace ml::widgets {

namespace {

// Colours in keys at the 8 bits a texture keeps, so colours that draw the same share.
int Byte(float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::shared_ptr<Sprite> SharedSprite(const std::string& key, const std::function<std::shared_ptr<Sprite>()>& make) {
  static std::map<std::string, std::weak_ptr<Sprite>> cache;
  return SharedWhileUsed(cache[key], [&] {
    std::shared_ptr<Sprite> sprite = make();
    // A null result from make is passed on unnamed.
    if (sprite) sprite->name = key;
    return sprite;
  });
}

std::shared_ptr<Sprite> RoundedSprite(float radius, glm::vec4 fill, float ring, glm::vec4 ringColour) {
  // Radius and ring are rounded before both the key and the drawing, so equal keys mean equal
  // shapes: 25.6 and 26 both draw at 26.
  const int r = static_cast<int>(std::lround(radius));
  const int width = static_cast<int>(std::lround(ring));
  char key[96];
  std::snprintf(key, sizeof key, "rounded r%d %02x%02x%02x%02x ring %d %02x%02x%02x%02x", r, Byte(fill.r), Byte(fill.g),
                Byte(fill.b), Byte(fill.a), width, Byte(ringColour.r), Byte(ringColour.g), Byte(ringColour.b),
                Byte(ringColour.a));
  return SharedSprite(
      key, [=] { return RoundedPanelSprite(static_cast<float>(r), fill, static_cast<float>(width), ringColour); });
}

std::shared_ptr<Sprite> PanelSprite(float radius) {
  return RoundedSprite(radius, glm::vec4(1.0f), 2.0f, {0.6f, 0.6f, 0.6f, 1.0f});
}

std::shared_ptr<Sprite> IconSprite(IconShape shape, int pixels) {
  char key[64];
  // The name table is indexed by the enum value, so its order must match IconShape.
  std::snprintf(key, sizeof key, "icon %s %d", kIconShapeNames[static_cast<int>(shape)], pixels);
  return SharedSprite(key, [=] {
    auto texture = IconTexture(shape, pixels);
    texture->Apply(/*makeNoLongerReadable=*/true);  // only drawn: the GPU copy is enough
    return CreateSprite(texture);
  });
}

int IconPixels(float size) { return size <= 64.0f ? 64 : 128; }

}  // namespace ml::widgets
