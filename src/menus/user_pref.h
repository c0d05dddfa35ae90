// user_Pref: shows the stored player profile (name and avatar) on a screen's top bar.
#pragma once

#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class user_Pref : public Component {
  ML_COMPONENT(user_Pref)

 public:
  std::vector<Ref<GameObject>> avatarAll;  // the avatar pictures, in avatar-number order
  Ref<Image> displayAvatar;
  Ref<Text> displayField;

  void Fields(FieldVisitor& v) override;
  void Start() override;
};

}  // namespace ml
