/*
 * Lists the static apps' fields for a visitor.
 */
#include "promotion/static_app_list.h"

namespace ml {

void StaticApp::Fields(FieldVisitor& v) {
  // The visitor gets a local copy of the sprite's name, so nothing it writes there reaches the
  // icon.
  std::string iconName = icon ? icon->name : "";
  v.Field("icon", iconName);
  v.Field("name", name);
  v.Field("id", id);
}

void StaticAppList::Fields(FieldVisitor& v) {
  v.Field("androidApps", androidApps);
  v.Field("iosApps", iosApps);
}

}  // namespace ml
