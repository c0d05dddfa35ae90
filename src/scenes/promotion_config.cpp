/*
 * Reads the promotion settings out of the app content and turns them into plain values for the
 * panel builders. Each function looks its setting up afresh and returns something usable even when
 * the content is wrong, so a bad entry costs one address or one app and not the whole screen.
 */
#include "scenes/promotion_config.h"

#include "art/app_icons.h"
#include "platform/content.h"
#include "platform/log.h"

namespace ml::promotion_panels {

namespace {
constexpr int kStaticIconPixels = 128;
const ContentNode Promotion() { return AppConfig()["promotion"]; }
}  // namespace

std::string DescriptorAddress(const char* key) {
  ContentNode node = Promotion()[key];
  auto address = node.asString();
  if (!address) Log::Error(node.Error("expected the descriptor address as text"));
  return address.value_or("");
}

// A missing or non-boolean switch reads as false, and unlike a missing address it is not logged.
bool PromotionLogOn() { return Promotion()["log"].asBool().value_or(false); }

std::vector<StaticApp> StaticApps(const char* platform) {
  std::vector<StaticApp> out;
  ContentNode list = Promotion()["static_apps"][platform];
  for (std::size_t i = 0; i < list.size(); ++i) {
    ContentNode app = list.at(i);
    auto name = app["name"].asString();
    auto id = app["id"].asString();
    auto picture = AppPictureByName(app["picture"].asString().value_or(""));
    auto colour = app["colour"].asVec3();
    // All four fields are read before this check, so one entry gives one log line however many of
    // them are bad.
    if (!name || !id || !picture || !colour) {
      Log::Error(app.Error("a static app needs name, id, picture (car, boat, tractor, truck, bike, plane) and colour"));
      continue;
    }
    // The content colour has three channels, so alpha is fixed at 1.
    auto icon = CreateSprite(AppIconTexture(*picture, {colour->x, colour->y, colour->z, 1.0f}, kStaticIconPixels));
    icon->name = "AppIcon:" + *id;
    // Pixels can't be read back after this, so any further drawing on the icon has to come before
    // it.
    icon->texture->Apply(/*makeNoLongerReadable=*/true);
    out.push_back({icon, *name, *id});
  }
  return out;
}

}  // namespace ml::promotion_panels
