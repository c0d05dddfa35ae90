// The records a promotion descriptor is read into: one app of the list, and the list itself.
//
// Wire format (UTF-8 JSON; the server behind a handler's configFileUrl serves it):
//   { "Version": 3,   (or "3": a decimal integer in a string)
//     "AppsList-Android": [ { "AppTitle": "...", "IconUrl": "...", "Id": "com.example.game" }, ... ] }
// The video handler's apps carry "VideoURL", "ImageURL" and "IsFullScreen" ("Yes" / "No")
// instead of "IconUrl". Other members (another platform's list) are ignored. A member that is
// absent reads as no value: an empty string here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/json.h"

namespace ml {

// One app of the self-promotion, full-screen, native and more-apps lists.
struct IconAppItem {
  std::string AppTitle;
  std::string IconUrl;
  std::string Id;

  static IconAppItem Parse(const JsonNode& node);
  void Fields(FieldVisitor& v);
};

// One app of the video list.
struct VideoAppItem {
  std::string AppTitle;
  std::string VideoURL;
  std::string ImageURL;
  std::string Id;
  std::string IsFullScreen;  // "Yes": full-screen video only (its still picture is cached); "No": small panel only

  static VideoAppItem Parse(const JsonNode& node);
  void Fields(FieldVisitor& v);
};

// A descriptor: the version of the list and its apps in display order (an app's index is its
// position). After a successful parse Items holds exactly AppsCount apps.
template <class Item>
struct PromoDescriptor {
  std::int32_t AppsCount = 0;
  std::int32_t Version = 0;
  std::vector<Item> Items;

  void Fields(FieldVisitor& v) {
    int count = AppsCount, version = Version;
    v.Field("AppsCount", count);
    v.Field("Version", version);
    v.Field("Items", Items);
  }
};

// The string reading of member `key`: its text, or "" when absent (or not a string or number).
std::string MemberText(const JsonNode& node, const char* key);

}  // namespace ml
