/*
 * Turns one JSON object of a promotion list into a record of strings, and hands the record's
 * members to a field visitor under the JSON names.
 */
#include "promotion/app_items.h"

namespace ml {

std::string MemberText(const JsonNode& node, const char* key) {
  auto member = node.member(key);
  return member ? member->asString().value_or("") : "";
}

IconAppItem IconAppItem::Parse(const JsonNode& node) {
  return {MemberText(node, "AppTitle"), MemberText(node, "IconUrl"), MemberText(node, "Id")};
}

void IconAppItem::Fields(FieldVisitor& v) {
  v.Field("AppTitle", AppTitle);
  v.Field("IconUrl", IconUrl);
  v.Field("Id", Id);
}

VideoAppItem VideoAppItem::Parse(const JsonNode& node) {
  // The braces fill the struct by position, so this order must follow the member declarations in
  // VideoAppItem.
  return {MemberText(node, "AppTitle"), MemberText(node, "VideoURL"), MemberText(node, "ImageURL"),
          MemberText(node, "Id"), MemberText(node, "IsFullScreen")};
}

void VideoAppItem::Fields(FieldVisitor& v) {
  v.Field("AppTitle", AppTitle);
  v.Field("VideoURL", VideoURL);
  v.Field("ImageURL", ImageURL);
  v.Field("Id", Id);
  v.Field("IsFullScreen", IsFullScreen);
}

}  // namespace ml
