/*
 * Chooses at creation between showing the stored profile and opening the profile dialog, then
 * stores what the player picks. The name button and the avatar button end the same way: write to
 * the preference store, close the dialog, redraw, set the login flag. The redraw reads the store
 * rather than the members, so the values have to be written before ShowProfile is called.
 */
#include "menus/login_script.h"

#include "core/player_name.h"
#include "core/pref_keys.h"
#include "menus/player_profile.h"
#include "platform/prefs.h"

namespace ml {

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void loginScript::Fields(FieldVisitor& v) {
  v.Field("loginDialogue", loginDialogue);
  v.Field("userNameDialogue", userNameDialogue);
  v.Field("userName", userName);
  v.Field("inputField", inputField);
  v.Field("displayAvatar", displayAvatar);
  v.Field("displayField", displayField);
  v.Field("avatarDialogue", avatarDialogue);
  v.Field("avatarAll", avatarAll);
  v.Field("avatarHovers", avatarHovers);
  v.Field("avatarCount", avatarCount);
  v.Field("warningText", warningText);
}

void loginScript::Awake() {
  if (Prefs().GetInt(keys::Login) != 0) {
    Show(loginDialogue, false);
    ShowProfile();
  } else {
    // Shown first, because the field below is activated only if it is already active in the
    // hierarchy.
    Show(loginDialogue, true);
    // The name page takes the typing at once (a phone's keyboard comes up with the dialog).
    if (InputField* field = inputField ? inputField->GetComponent<InputField>() : nullptr)
      if (field->gameObject().activeInHierarchy()) field->ActivateInputField();
  }
  Highlight(0);
}

// An InputField on the object wins, even when it is blank; otherwise the label is read. With
// neither, the result is empty, which storeName treats as no name.
std::string loginScript::TypedText() const {
  if (!inputField) return {};
  if (InputField* field = inputField->GetComponent<InputField>()) return field->text();
  Text* label = FindLabel(*inputField);
  return label ? label->text : std::string();
}

bool loginScript::HasTypedName() const { return !names::CleanPlayerName(TypedText()).empty(); }

// Exactly one index can match, so the previous highlight goes off in the same pass; an index
// outside the list switches them all off.
void loginScript::Highlight(int index) {
  for (std::size_t i = 0; i < avatarHovers.size(); ++i) Show(avatarHovers[i], static_cast<int>(i) == index);
}

void loginScript::ShowProfile() { profile::ShowStoredProfile(avatarAll, displayAvatar.get(), displayField.get()); }

void loginScript::storeName() {
  const std::string name = names::CleanPlayerName(TypedText());
  if (name.empty()) {
    if (warningText) warningText->text = kEnterName;
    CancelInvoke("warningOFF");  // the warning stays 0.4 s after the last refusal
    Invoke("warningOFF", kWarningSeconds, [this] { warningOFF(); });
    return;
  }
  userName = name;
  if (displayField) displayField->text = name;
  Prefs().SetString(keys::PlayerName, name);
  Prefs().SetInt(keys::UserAvatar, avatarCount);
  Show(loginDialogue, false);
  ShowProfile();
  Prefs().SetInt(keys::Login, 1);
}

// Marks the choice in memory only; storeName or okAvatarDialogue writes it to the store.
void loginScript::avatar1(int temp) {
  Highlight(temp);
  avatarCount = temp;
}

void loginScript::okAvatarDialogue() {
  Prefs().SetInt(keys::UserAvatar, avatarCount);
  Show(loginDialogue, false);
  ShowProfile();
  Prefs().SetInt(keys::Login, 1);
}

void loginScript::warningOFF() {
  if (warningText) warningText->text.clear();
}

}  // namespace ml
