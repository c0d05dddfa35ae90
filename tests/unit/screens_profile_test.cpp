// The player profile on the main menu: the dialog after the privacy step, real typing into its
// name field, the name and avatar pages, the stored profile on the top bars, and bad names and
// avatar numbers in the preference store.
#include "art/avatars.h"
#include "engine/ui/ui_events.h"
#include "menus/login_script.h"
#include "menus/main_menu.h"
#include "menus/user_pref.h"
#include "platform/input.h"
#include "screens_test_support.h"

namespace ml {
namespace {

using screenstest::ScreenTest;

// Fixture for tests that type into the profile dialog as a player would, through the shared UI
// events, and then check the store and the top bars. Login() and Field() search the open scene
// each time, so they need the main menu to be open and follow it when it is opened again.
class ProfileTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The UI events are one object shared by all tests, so a field focused in an earlier test
    // would otherwise receive this one's typing.
    GetUiEvents().Reset();
  }
  // The main menu of a player who has accepted the privacy notice before.
  void OpenMenu(bool privacyDone = true) {
    if (privacyDone) P().SetInt("Privacy", 1);
    Open("MainMenu");
    Frames(1);
  }
  loginScript& Login() { return *FindObjectOfType<loginScript>(true); }
  InputField& Field() { return *Login().inputField->GetComponent<InputField>(); }
  // Returns every highlighted index, so comparing with a one-element list proves both that the
  // right avatar is marked and that no other is.
  std::vector<int> Highlighted() {
    std::vector<int> on;
    for (std::size_t i = 0; i < Login().avatarHovers.size(); ++i)
      if (Login().avatarHovers[i]->activeSelf()) on.push_back(static_cast<int>(i));  // its page may be hidden
    return on;
  }
  // The avatar number a shown picture belongs to (-1: none of them).
  int AvatarShownIn(const Image& image) {
    // Recognises the avatar by its sprite object: the top bar has to show the very same sprite as
    // the picture in the dialog's list.
    for (int i = 0; i < kAvatarCount; ++i)
      if (Login().avatarAll[static_cast<std::size_t>(i)]->GetComponent<Image>()->sprite == image.sprite) return i;
    return -1;
  }
};

TEST_F(ProfileTest, FirstStartOpensTheDialogOnlyOnceThePrivacyStepIsDone) {
  OpenMenu(/*privacyDone=*/false);
  EXPECT_FALSE(Shown(Login().loginDialogue)) << "the privacy notice comes first";
  // Accepting swaps the privacy panel for the reward panel, so the profile dialog has to wait for
  // both; it opens only after RewardOk.
  Click("MainMenu.AcceptFunc");
  Frames(2);
  EXPECT_FALSE(Shown(Login().loginDialogue)) << "nor over the welcome reward";
  Click("MainMenu.RewardOk");
  Frames(2);
  EXPECT_TRUE(Shown(Login().loginDialogue));
  EXPECT_TRUE(Shown(Login().userNameDialogue));
  EXPECT_FALSE(Shown(Login().avatarDialogue));
  EXPECT_EQ(Highlighted(), std::vector<int>{0});
  EXPECT_EQ(GetUiEvents().focusedField(), &Field()) << "the name field takes the typing at once";
  EXPECT_TRUE(TextInput::active());
}

TEST_F(ProfileTest, AnEmptyNameIsRefusedForFourTenthsOfASecond) {
  OpenMenu();
  // Spaces alone count as empty, so the name must be trimmed before it is tested.
  GetUiEvents().TextInput("   ");
  Click("loginScript.storeName");
  EXPECT_EQ(Login().warningText->text, "Please enter name...");
  Seconds(0.3);
  EXPECT_EQ(Login().warningText->text, "Please enter name...");
  // 0.3 + 0.15 makes 0.45 seconds, just past the 0.4 the warning lasts.
  Seconds(0.15);
  EXPECT_EQ(Login().warningText->text, "");
  EXPECT_TRUE(Shown(Login().loginDialogue));
  // A refused name must leave the store untouched, or the next start would take the profile as
  // done.
  EXPECT_FALSE(P().HasKey("playerName"));
  EXPECT_EQ(P().GetInt("login"), 0);
}

TEST_F(ProfileTest, ANameWithoutTouchingAnAvatarStoresAvatarZero) {
  OpenMenu();
  // Typed in two pieces with spaces around them: the outer spaces go, and the one between the
  // words stays.
  GetUiEvents().TextInput("  Mia ");
  GetUiEvents().TextInput("Stone  ");
  Click("loginScript.storeName");
  EXPECT_EQ(P().GetString("playerName"), "Mia Stone");
  EXPECT_EQ(P().GetInt("userAvatar"), 0);
  EXPECT_EQ(P().GetInt("login"), 1);
  EXPECT_FALSE(Shown(Login().loginDialogue));
  EXPECT_EQ(Login().displayField->text, "Mia Stone");
  EXPECT_EQ(AvatarShownIn(*Login().displayAvatar), 0);
  // If the field kept the focus after its dialog closed, further typing would go on changing a
  // name nobody can see.
  EXPECT_EQ(GetUiEvents().focusedField(), nullptr) << "the hidden field lets go of the typing";
  EXPECT_FALSE(TextInput::active());
}

TEST_F(ProfileTest, TheAvatarPageAloneStoresTheAvatarAndAnEmptyName) {
  OpenMenu();
  Click("ProfileDialog.AvatarPage");
  EXPECT_TRUE(Shown(Login().avatarDialogue));
  Click("loginScript.avatar1", 5);
  EXPECT_EQ(Highlighted(), std::vector<int>{5});
  Click("loginScript.okAvatarDialogue");
  EXPECT_EQ(P().GetInt("userAvatar"), 5);
  EXPECT_EQ(P().GetInt("login"), 1);
  // A name is demanded only by the name page. Confirming the avatar page finishes the profile with
  // an empty name, and login still becomes 1.
  EXPECT_EQ(P().GetString("playerName"), "");
  EXPECT_FALSE(Shown(Login().loginDialogue));
  EXPECT_EQ(AvatarShownIn(*Login().displayAvatar), 5);
  EXPECT_EQ(Login().displayField->text, "");
}

TEST_F(ProfileTest, ANameTypedBeforePickingTheAvatarIsKeptByTheAvatarPage) {
  OpenMenu();
  GetUiEvents().TextInput("Ada");
  Click("ProfileDialog.AvatarPage");
  Click("loginScript.avatar1", 2);
  // The two pages share one profile, so confirming the avatar also has to store the text waiting
  // in the name field.
  Click("loginScript.okAvatarDialogue");
  EXPECT_EQ(P().GetString("playerName"), "Ada");
  EXPECT_EQ(P().GetInt("userAvatar"), 2);
}

TEST_F(ProfileTest, TypingIsCappedAndKeptOnOneLine) {
  OpenMenu();
  GetUiEvents().TextInput(std::string(200, 'x'));
  EXPECT_EQ(Field().text(), std::string(16, 'x'));
  // Backspace frees one of the 16 places. The newline, tab and escape are thus refused for what
  // they are and not because the field is full, and 15 letters remain.
  GetUiEvents().Backspace();
  GetUiEvents().TextInput("\n\t\x1B");
  EXPECT_EQ(Field().text(), std::string(15, 'x'));
}

TEST_F(ProfileTest, ASecondStartShowsTheStoredProfileWithTheDialogClosed) {
  // With login stored as 1 the dialog stays closed, and the top bar has only the store to fill
  // itself from.
  P().SetInt("login", 1);
  P().SetString("playerName", "Ada");
  P().SetInt("userAvatar", 3);
  OpenMenu();
  EXPECT_FALSE(Shown(Login().loginDialogue));
  EXPECT_EQ(Login().displayField->text, "Ada");
  EXPECT_EQ(AvatarShownIn(*Login().displayAvatar), 3);
}

TEST_F(ProfileTest, BadStoredValuesShowACleanNameAndAvatarZero) {
  struct Stored {
    const char* what;
    std::string name;
    int avatar;
    std::string shown;
    int avatarShown;
  };
  // Bad names are cleaned, not rejected: 200 letters are cut to 16 and control characters drop
  // out. In the broken name, FF never occurs in UTF-8 and C3 lacks its second byte, so both go and
  // "Ada" is left. The literal is split because the escape would otherwise swallow the letter a.
  // Avatar numbers outside the list, 99 and -4, fall back to 0.
  const std::vector<Stored> cases = {
      {"200 characters", std::string(200, 'n'), 2, std::string(16, 'n'), 2},
      {"control characters", "A\nd\ta\x1B", 1, "Ada", 1},
      {"broken bytes",
       "Ad\xFF\xC3"
       "a",
       7, "Ada", 7},
      {"an avatar past the list", "Ada", 99, "Ada", 0},
      {"a negative avatar", "Ada", -4, "Ada", 0},
  };
  for (const Stored& c : cases) {
    P().SetInt("login", 1);
    P().SetString("playerName", c.name);
    P().SetInt("userAvatar", c.avatar);
    OpenMenu();
    EXPECT_EQ(Login().displayField->text, c.shown) << c.what;
    EXPECT_EQ(AvatarShownIn(*Login().displayAvatar), c.avatarShown) << c.what;
    // The other menus' top bars show the same.
    Open("Garage");
    Frames(1);
    const user_Pref* bar = FindObjectOfType<user_Pref>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->displayField->text, c.shown) << c.what;
    // This bar has its own list of avatar pictures, so the sprite is compared with that list and
    // not with the login dialog's.
    EXPECT_EQ(bar->displayAvatar->sprite,
              bar->avatarAll[static_cast<std::size_t>(c.avatarShown)]->GetComponent<Image>()->sprite)
        << c.what;
  }
}

}  // namespace
}  // namespace ml
