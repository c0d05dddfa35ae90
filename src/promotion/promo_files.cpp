/*
 * Builds the cache paths and turns cached picture files into textures and sprites. Loading and
 * sprite making are separate steps, and a null texture from the first passes through the second as
 * a null sprite.
 */
#include "promotion/promo_files.h"

#include "art/placeholder_picture.h"
#include "platform/files.h"
#include "promotion/promo_limits.h"

namespace ml {

std::string PromoCachePath(const std::string& name) { return Files::Combine(Files::PersistentDataPath(), name); }

std::shared_ptr<Texture> LoadPromoPicture(const std::string& filePath) {
  // Null is kept for a missing file, so callers can tell "not cached" from "cached but unusable".
  if (!Files::Exists(filePath)) return nullptr;
  auto bytes = Files::ReadAllBytes(filePath);
  // A file that exists but cannot be read takes the same way to the placeholder as one that does
  // not decode.
  std::shared_ptr<Texture> picture = bytes ? TextureFromBytes(*bytes, kPromoPictureLimits) : nullptr;
  return picture ? picture : PlaceholderPictureTexture();
}

std::shared_ptr<Sprite> PromoSpriteFromTexture(const std::shared_ptr<Texture>& tex) {
  if (!tex) return nullptr;
  // Apply below gives up the readable pixels, so it must work on a copy: the caller's texture
  // stays readable.
  auto copy = std::make_shared<Texture>(*tex);
  copy->name = tex->name;
  copy->Apply(/*makeNoLongerReadable=*/true);
  return CreateSprite(copy, {}, {0.5f, 0.5f}, 40.0f);
}

std::string VideoCrossPromoUtils::GetSettingsFilePath() { return PromoCachePath("VideoCrossPromotion.json"); }
bool VideoCrossPromoUtils::ConfigFileExists() { return Files::Exists(GetSettingsFilePath()); }
std::string VideoCrossPromoUtils::GetVideoPath(int index) {
  return PromoCachePath("VideoCrossPromo_" + std::to_string(index) + ".mp4");
}
// Index 3 gives "ImageCrossPromo_3.png" in the data folder.
std::string VideoCrossPromoUtils::GetImagePath(int index) {
  return PromoCachePath("ImageCrossPromo_" + std::to_string(index) + ".png");
}

}  // namespace ml
