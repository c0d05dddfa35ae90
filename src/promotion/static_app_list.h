// The apps a build knows of before any download: the first items of the more-apps list. Set by
// the scene (from content), one array per platform; only the Android one is read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/texture.h"

namespace ml {

struct StaticApp {
  std::shared_ptr<Sprite> icon;
  std::string name;
  std::string id;  // store package id

  void Fields(FieldVisitor& v);
};

class StaticAppList : public Component {
  ML_COMPONENT(StaticAppList)
 public:
  std::vector<StaticApp> androidApps;
  std::vector<StaticApp> iosApps;

  void Fields(FieldVisitor& v) override;
  bool WantsFrameCalls() const override { return false; }
};

}  // namespace ml
