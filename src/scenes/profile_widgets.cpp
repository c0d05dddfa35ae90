/*
 * Builds the widgets of the player's profile and hands them to the component that runs them:
 * user_Pref where the stored profile is just shown, loginScript where it is edited. A badge comes
 * first, since both components write into its avatar and name. The profile dialog holds two pages
 * in one card, and the buttons switch between them by showing one and hiding the other. Avatars
 * are known by index throughout, so the picture and highlight lists must keep the same order.
 */
#include "scenes/profile_widgets.h"

#include <string>

#include "art/avatars.h"
#include "core/player_name.h"
#include "menus/login_script.h"
#include "menus/user_pref.h"

namespace ml::profile_widgets {

namespace {

using namespace widgets;

// Larger than the biggest size an avatar is laid out at here, 116 on the avatar page.
constexpr int kAvatarPixels = 128;

// An avatar picture as an image on its own element.
Image* MakeAvatar(GameObject* parent, const std::string& name, int index, glm::vec2 anchor, glm::vec2 pos, float size) {
  auto* image = MakeRect(parent, name, anchor, pos, {size, size})->AddComponent<Image>();
  image->sprite = AvatarSprite(index);
  image->preserveAspect = true;
  return image;
}

// The old page is hidden before the new one is shown, so the two never overlap. A page that is
// missing is skipped.
void ShowPage(const Ref<GameObject>& show, const Ref<GameObject>& hide) {
  if (hide) hide->SetActive(false);
  if (show) show->SetActive(true);
}

// The name page: the field the name is typed in, the warning line, and the way on.
void BuildNamePage(loginScript* login, GameObject* card, AudioSource* click) {
  GameObject* page = MakeStretched(card, "userNameDialogue");
  MakeLabel(page, "Prompt", "What do the other drivers call you?", kCentre, {0, -110}, {760, 50}, 30);
  Image* box = MakePanel(page, "inputField", kCentre, {0, -30}, {560, 84}, colour::kTrack, 16.0f);
  auto* field = box->gameObject().AddComponent<InputField>();
  field->targetGraphic = box;
  field->characterLimit = static_cast<int>(names::kMaxPlayerNameCharacters);
  field->textComponent =
      MakeLabel(&box->gameObject(), "Text", "", kCentre, {0, 0}, {520, 70}, 36, colour::kGold, TextAnchor::MiddleLeft);
  field->placeholder = MakeLabel(&box->gameObject(), "Placeholder", "Tap here and type your name", kCentre, {0, 0},
                                 {520, 70}, 30, colour::kTextDim, TextAnchor::MiddleLeft);
  login->inputField = &box->gameObject();
  login->warningText = MakeLabel(page, "warningText", "", kCentre, {0, 40}, {560, 40}, 26, colour::kFailureTitle);

  // The handler holds Refs and checks them when pressed. It also looks up avatarDialogue at that
  // moment, because BuildAvatarPage sets that field only after this page has been built.
  Ref<GameObject> self = page;
  Ref<loginScript> owner = login;
  Bind(MakeButton(page, "ChooseAvatar", "AVATAR", kBottom, {-150, -70}, {240, 76}, colour::kButtonAlt),
       "ProfileDialog.AvatarPage", click, [owner, self] {
         if (owner) ShowPage(owner->avatarDialogue, self);
       });
  Bind(MakeButton(page, "Ok", "OK", kBottom, {150, -70}, {240, 76}), "loginScript.storeName", click,
       Call(login, &loginScript::storeName));
  login->userNameDialogue = page;
}

// The avatar page: every avatar as a button with its highlight ring, in two rows.
void BuildAvatarPage(loginScript* login, GameObject* card, AudioSource* click) {
  GameObject* page = MakeStretched(card, "avatarDialogue");
  // Two rows need an even number of avatars; an odd one would put the last avatar alone in a third
  // row.
  constexpr int kPerRow = kAvatarCount / 2;
  for (int i = 0; i < kAvatarCount; ++i) {
    // The column is centred on the card, and the row comes from an integer division made before
    // the multiplication. With ten avatars, for example, number 7 is in column 2 of row 1: x = (2
    // - 2) * 150 = 0 and y = 150 - 115 = 35.
    const glm::vec2 pos{(i % kPerRow - (kPerRow - 1) / 2.0f) * 150.0f, i / kPerRow * 150.0f - 115.0f};
    // A corner radius of half the side makes the panel a circle. It lies under the 116-wide
    // picture made next and shows as a rim of 8 around it.
    Image* ring =
        MakePanel(page, "avatarHovers[" + std::to_string(i) + "]", kCentre, pos, {132, 132}, colour::kGlow, 66.0f);
    ring->raycastTarget = false;
    login->avatarHovers.push_back(&ring->gameObject());
    Image* picture = MakeAvatar(page, "avatarAll[" + std::to_string(i) + "]", i, kCentre, pos, 116);
    auto* button = picture->gameObject().AddComponent<Button>();
    button->targetGraphic = picture;
    // The number passed on is also the avatar's position in avatarHovers and avatarAll, and the
    // index of its sprite.
    Bind(button, "loginScript.avatar1", i, click, Call(login, &loginScript::avatar1));
    login->avatarAll.push_back(&picture->gameObject());
  }
  Ref<GameObject> self = page;
  Ref<loginScript> owner = login;
  Bind(MakeButton(page, "Back", "NAME", kBottom, {-150, -55}, {240, 76}, colour::kButtonAlt), "ProfileDialog.NamePage",
       click, [owner, self] {
         if (!owner) return;
         ShowPage(owner->userNameDialogue, self);
         // The name page is already visible here; the field is activated after that so the player
         // can type at once without tapping it.
         if (owner->inputField)
           if (auto* field = owner->inputField->GetComponent<InputField>()) field->ActivateInputField();
       });
  // A name typed before the avatar was picked is kept: with one, OK confirms the name as well
  // (storeName stores the highlighted avatar with it); without one, the avatar alone.
  Bind(MakeButton(page, "Ok", "OK", kBottom, {150, -55}, {240, 76}), "loginScript.okAvatarDialogue", click, [owner] {
    if (!owner) return;
    if (owner->HasTypedName())
      owner->storeName();
    else
      owner->okAvatarDialogue();
  });
  // The dialog thus opens on the name page. The name page's AVATAR button brings this one up.
  page->SetActive(false);
  login->avatarDialogue = page;
}

}  // namespace

// The index is part of the key, so each avatar has its own shared picture; a key without it would
// give them all the same one.
std::shared_ptr<Sprite> AvatarSprite(int index) {
  return SharedSprite("avatar " + std::to_string(index),
                      [index] { return CreateSprite(AvatarTexture(index, kAvatarPixels)); });
}

Badge BuildBadge(GameObject* parent, glm::vec2 anchor, glm::vec2 pos) {
  Badge badge;
  badge.bar = &MakePanel(parent, "ProfileBar", anchor, pos, {300, 76}, colour::kCard, 24.0f)->gameObject();
  // Avatar 0 and the empty name are placeholders until a component given this badge fills in the
  // stored profile.
  badge.avatar = MakeAvatar(badge.bar, "displayAvatar", 0, kLeft, {42, 0}, 64);
  badge.name =
      MakeLabel(badge.bar, "displayField", "", kLeft, {180, 0}, {190, 56}, 28, colour::kText, TextAnchor::MiddleLeft);
  return badge;
}

user_Pref* BuildProfileOnTopBar(GameObject* canvas) {
  // Left of the cash bar, clear of the screen's title.
  return ShowStoredProfile(BuildBadge(canvas, kTopRight, {-640, 50}));
}

user_Pref* ShowStoredProfile(const Badge& badge) {
  auto* shown = badge.bar->AddComponent<user_Pref>();
  // A picture for each avatar, in index order, for user_Pref to use. They all lie at the same
  // place, so the group is hidden as a whole and only the badge's own avatar is seen.
  GameObject* pictures = MakeStretched(badge.bar, "avatarAll");
  for (int i = 0; i < kAvatarCount; ++i)
    shown->avatarAll.push_back(
        &MakeAvatar(pictures, "Avatar" + std::to_string(i), i, kCentre, {0, 0}, 64)->gameObject());
  pictures->SetActive(false);
  shown->displayAvatar = badge.avatar;
  shown->displayField = badge.name;
  return shown;
}

loginScript* BuildProfileDialog(GameObject* canvas, const Badge& badge, AudioSource* click) {
  GameObject* holder = MakeStretched(canvas, "loginScript");
  // Deactivated before loginScript is added, so the component is never on an active object while
  // its fields are still empty.
  holder->SetActive(false);  // until the privacy step is done
  auto* login = holder->AddComponent<loginScript>();
  // The dialog is a child of the canvas, not of the hidden holder, so activating the holder does
  // not by itself show the dialog.
  Dialog dialog = MakeDialog(canvas, "loginDialogue", {860, 520}, "YOUR DRIVER");
  login->loginDialogue = dialog.root;
  BuildNamePage(login, dialog.card, click);
  BuildAvatarPage(login, dialog.card, click);
  login->displayAvatar = badge.avatar;
  login->displayField = badge.name;
  return login;
}

}  // namespace ml::profile_widgets
