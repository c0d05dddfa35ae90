// loginScript: the player profile on the main menu. Until a profile is stored ("login" 0) it
// opens the profile dialog whenever it is created: a name page (a text field and a confirm
// button) and an avatar page (the avatar pictures with a highlight on the chosen one). Once
// stored, the dialog stays closed and the name and avatar show on the menu's top bar.
//
// Names are kept clean: blanks at the ends trimmed, control characters and broken bytes dropped,
// at most 16 characters. An empty name is refused with a warning for 0.4 s.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class loginScript : public Component {
  ML_COMPONENT(loginScript)

 public:
  static constexpr const char* kEnterName = "Please enter name...";
  static constexpr float kWarningSeconds = 0.4f;

  Ref<GameObject> loginDialogue;              // the profile dialog
  Ref<GameObject> userNameDialogue;           // its name page
  std::string userName;                       // the name last stored
  Ref<GameObject> inputField;                 // the name entry (an InputField, or an object with a label)
  Ref<Image> displayAvatar;                   // where the chosen avatar shows
  Ref<Text> displayField;                     // where the name shows
  Ref<GameObject> avatarDialogue;             // its avatar page
  std::vector<Ref<GameObject>> avatarAll;     // the avatar pictures; the index is the avatar number
  std::vector<Ref<GameObject>> avatarHovers;  // one highlight per avatar, same order
  int avatarCount = 0;                        // the avatar highlighted now
  Ref<Text> warningText;                      // the name page's warning line

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  // Buttons.
  void storeName();
  void avatar1(int temp);
  void okAvatarDialogue();
  // Clears the warning line (the delayed call after a refused name).
  void warningOFF();
  // Whether the name field holds a name storeName would keep.
  bool HasTypedName() const;

 private:
  std::string TypedText() const;
  void Highlight(int index);
  void ShowProfile();
};

}  // namespace ml
