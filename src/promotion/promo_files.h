// The promotion cache: files directly in the app's persistent data folder, named after fixed
// names and an app's index in its descriptor (decimal, no leading zeros). Nothing from the
// network ever names a file. Pictures keep their downloaded bytes under a ".png" name whatever
// their real format; the descriptor file holds the downloaded text as it came.
//
// Each handler has a utility class over its own names (FullscreenCrossPromoUtils, ...); the
// video handler's has videos and still pictures instead of icons.
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/texture.h"

namespace ml {

// Picture loading shared by every handler.
//
// The texture of a cached picture, or none when the file does not exist. A file that exists but
// does not decode (damaged, not a picture, over the picture limits) gives the game's placeholder
// picture instead, with the decoder's line in the log.
std::shared_ptr<Texture> LoadPromoPicture(const std::string& filePath);
// A sprite over the whole of a copy of `tex` (pivot at the centre, 40 pixels per unit); none
// without a texture. The copy is only drawn, so its pixels go once the renderer has them.
std::shared_ptr<Sprite> PromoSpriteFromTexture(const std::shared_ptr<Texture>& tex);

struct IconCacheNames {
  const char* descriptor;  // "FullscreenCrossPromo.json"
  const char* icon;        // "FullscreenCrossPromotion": + index + ".png"
};

template <const IconCacheNames& Names>
struct IconCacheUtils {
  static std::string GetSettingsFilePath();
  static bool ConfigFileExists();
  static std::string GetImagePath(int index);
  static std::shared_ptr<Texture> LoadPNG(const std::string& filePath) { return LoadPromoPicture(filePath); }
  static std::shared_ptr<Sprite> SpriteFromTex2d(const std::shared_ptr<Texture>& tex) {
    return PromoSpriteFromTexture(tex);
  }
  static std::shared_ptr<Sprite> GetSprite(int index) { return SpriteFromTex2d(LoadPNG(GetImagePath(index))); }
};

inline constexpr IconCacheNames kSelfCrossPromoNames{"Brindle_SelfCrossPromo.json", "SelfCrossPromo_"};
inline constexpr IconCacheNames kFullscreenCrossPromoNames{"FullscreenCrossPromo.json", "FullscreenCrossPromotion"};
inline constexpr IconCacheNames kNativeAdsNames{"Brindle_NativeAds.json", "NativeAds_"};
inline constexpr IconCacheNames kMoreAppsNames{"Brindle_MoreApps.json", "MoreAppIcon_"};

using SelfCrossPromoUtils = IconCacheUtils<kSelfCrossPromoNames>;
using FullscreenCrossPromoUtils = IconCacheUtils<kFullscreenCrossPromoNames>;
using NativeAdsUtils = IconCacheUtils<kNativeAdsNames>;
using MoreAppsUtils = IconCacheUtils<kMoreAppsNames>;

// The video handler's cache: "VideoCrossPromotion.json", "VideoCrossPromo_" + index + ".mp4"
// and the still picture "ImageCrossPromo_" + index + ".png".
struct VideoCrossPromoUtils {
  static std::string GetSettingsFilePath();
  static bool ConfigFileExists();
  static std::string GetVideoPath(int index);
  static std::string GetImagePath(int index);
  static std::shared_ptr<Texture> LoadPNG(const std::string& filePath) { return LoadPromoPicture(filePath); }
  static std::shared_ptr<Texture> GetStillTexture(int index) { return LoadPNG(GetImagePath(index)); }
};

// The data folder joined with `name`.
std::string PromoCachePath(const std::string& name);

template <const IconCacheNames& Names>
std::string IconCacheUtils<Names>::GetSettingsFilePath() {
  return PromoCachePath(Names.descriptor);
}
template <const IconCacheNames& Names>
bool IconCacheUtils<Names>::ConfigFileExists() {
  return Files::Exists(GetSettingsFilePath());
}
template <const IconCacheNames& Names>
std::string IconCacheUtils<Names>::GetImagePath(int index) {
  return PromoCachePath(std::string(Names.icon) + std::to_string(index) + ".png");
}

}  // namespace ml
