// What the promotion panels read from content/app.toml: the descriptor addresses, the log switch
// and the static apps of the more-apps list.
#pragma once

#include <string>
#include <vector>

#include "promotion/static_app_list.h"

namespace ml::promotion_panels {

// [promotion] `key`: a handler's descriptor address ("" when missing: a content error, logged).
std::string DescriptorAddress(const char* key);
// [promotion] log.
bool PromotionLogOn();
// [promotion.static_apps] `platform` ("android", "ios"), with their icons drawn; a bad entry is
// logged and left out.
std::vector<StaticApp> StaticApps(const char* platform);

}  // namespace ml::promotion_panels
