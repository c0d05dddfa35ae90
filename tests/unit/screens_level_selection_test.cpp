// The level selection: the unlock rules, the pages, the locked dialog and its Back key.
#include "gameplay/loading_manager.h"
#include "menus/level_selection.h"
#include "menus/level_selection_typing.h"
#include "screens_test_support.h"

namespace ml {
namespace {

using screenstest::ScreenTest;

// Fixture for tests that store a highest unlocked level, open the level selection and check what
// it shows. The helpers take level numbers from 1, while pages are counted from 0. All of them
// read the live scene through its instance, so they are valid only after Open.
class LevelSelectionTest : public ScreenTest {
 protected:
  LevelSelection& L() { return *LevelSelection::instance; }
  // The lock is the button's first child and the highlight its second, so reordering those
  // children breaks both helpers. They read the child's own active flag, which also works for a
  // button on a page that is not on show.
  bool LockShown(int level) { return L().LevelBtns[level - 1]->transform().GetChild(0)->gameObject().activeSelf(); }
  bool Highlighted(int level) { return L().LevelBtns[level - 1]->transform().GetChild(1)->gameObject().activeSelf(); }
  float PageX(int page) { return L().chapters[page]->GetComponent<RectTransform>()->anchoredPosition.x; }
};

TEST_F(LevelSelectionTest, OpeningPagesByTheHighestOpenLevel) {
  struct Case {
    int stored;
    int unlocked;
    int page;
    bool left;
    bool right;
  };
  // Stored values outside 1 to 15 are pulled to the nearest end: 0 and -4 become 1, 16 and 20
  // become 15. The page follows the corrected value, and an arrow is missing only at the first
  // page, 0, or the last, 3.
  const Case cases[] = {{0, 1, 0, false, true},  {-4, 1, 0, false, true},  {6, 6, 1, true, true},
                        {12, 12, 2, true, true}, {16, 15, 3, true, false}, {20, 15, 3, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    P().SetInt("UnlockedLevel", c.stored);
    Open("Level Selection");
    // The corrected number is written back to the store, and the same level becomes the current
    // choice.
    EXPECT_EQ(P().GetInt("UnlockedLevel"), c.unlocked);
    EXPECT_EQ(P().GetInt("Level"), c.unlocked);
    EXPECT_EQ(L().count, c.page);
    EXPECT_EQ(Shown(L().Leftbtn), c.left);
    EXPECT_EQ(Shown(L().rightbtn), c.right);
    EXPECT_TRUE(Highlighted(c.unlocked));
    // Locks begin just above the unlocked level: with 6 stored, level 6 is open and level 7 is
    // locked.
    for (int level = 1; level <= 15; ++level) EXPECT_EQ(LockShown(level), level > c.unlocked) << level;
    Seconds(1.5);  // the pages have slid into place
    EXPECT_NEAR(PageX(c.page), 0.0f, 1.0f);
    // Pages already passed are parked to the left at -1800; with page 2 on show, that holds for
    // pages 0 and 1.
    for (int p = 0; p < c.page; ++p) EXPECT_NEAR(PageX(p), -1800.0f, 1.0f);
  }
}

TEST_F(LevelSelectionTest, ALockedLevelOpensTheDialogAndKeepsTheChoice) {
  P().SetInt("UnlockedLevel", 6);
  Open("Level Selection");
  Click("LevelSelection.LevelNo", 9);
  EXPECT_TRUE(L().IsLocked);
  EXPECT_TRUE(Shown(L().LockDialoge));
  // Opening chose level 6, and the tap on locked level 9 must not replace it.
  EXPECT_EQ(P().GetInt("Level"), 6);
  Back();
  EXPECT_FALSE(L().IsLocked);
  EXPECT_FALSE(Shown(L().LockDialoge));
  Click("LevelSelection.LevelNo", 3);
  EXPECT_EQ(P().GetInt("Level"), 3);
  EXPECT_TRUE(Logged("Level Loaded"));
  EXPECT_TRUE(Highlighted(3));
  EXPECT_FALSE(Highlighted(6));
  Click("LevelSelection.Playbtn");
  ASSERT_TRUE(LoadingManager::instance && LoadingManager::instance->pendingLoad());
  EXPECT_EQ(LoadingManager::instance->pendingLoad()->sceneName(), "GamePlay");
}

TEST_F(LevelSelectionTest, TheObjectiveIsTypedOut) {
  P().SetInt("UnlockedLevel", 2);
  Open("Level Selection");
  Text& label = *L().MissionDescription->textComp;
  EXPECT_EQ(label.text, "");
  Seconds(0.3);
  EXPECT_EQ(label.text, "");  // waits 0.4 s before the first letter
  // Together with the 0.3 above, the first 0.2 passes the 0.4 second wait. Each byte of the text
  // then takes two frames at 60 a second, so 30 bytes need one second; the last 0.2 is slack.
  // Index 1 holds the text of level 2.
  Seconds(0.2 + L().ObjectivesOfMission[1].size() * 2 * (1.0 / 60.0) + 0.2);
  EXPECT_EQ(label.text, L().ObjectivesOfMission[1]);
}

// Two taps in quick succession: the objective shown at the end is the one of the level stored in
// "Level", whichever text is longer.
TEST_F(LevelSelectionTest, ANewTapTypesOnlyItsOwnObjective) {
  P().SetInt("UnlockedLevel", 6);
  Open("Level Selection");
  const auto& texts = L().ObjectivesOfMission;
  // Two different levels to start from; the strict comparisons below move each one only to a text
  // that is really longer or shorter.
  int longer = 1, shorter = 2;
  for (int level = 1; level <= 6; ++level) {
    if (texts[level - 1].size() > texts[longer - 1].size()) longer = level;
    if (texts[level - 1].size() < texts[shorter - 1].size()) shorter = level;
  }
  ASSERT_NE(longer, shorter);
  Seconds(1.0);
  Click("LevelSelection.LevelNo", longer);
  // Shorter than the 0.4 second wait, so the second tap arrives while the first objective has not
  // begun to type.
  Seconds(0.1);
  Click("LevelSelection.LevelNo", shorter);
  // Waits as long as the longer text would need, so that typing left over from the first tap has
  // time to show itself.
  Seconds(0.4 + texts[longer - 1].size() * 2 * (1.0 / 60.0) + 0.5);
  EXPECT_EQ(P().GetInt("Level"), shorter);
  EXPECT_EQ(L().MissionDescription->textComp->text, texts[shorter - 1]);
}

// The objective under the pages names its level, whichever page is on show.
TEST_F(LevelSelectionTest, TheObjectiveNamesItsLevel) {
  P().SetInt("UnlockedLevel", 6);
  Open("Level Selection");
  EXPECT_EQ(L().LevelCaption->text, "LEVEL 6");
  // Level 6 opens on page 1. Going left, choosing 2 and returning right shows that the caption
  // follows the choice and not the page.
  L().LeftFun();
  Click("LevelSelection.LevelNo", 2);
  L().RightFun();
  EXPECT_EQ(L().count, 1);
  EXPECT_EQ(L().LevelCaption->text, "LEVEL 2");
  Click("LevelSelection.LevelNo", 9);  // locked: the choice and its caption stay
  EXPECT_EQ(L().LevelCaption->text, "LEVEL 2");
}

TEST_F(LevelSelectionTest, ArrowsPageAndStopAtTheEnds) {
  P().SetInt("UnlockedLevel", 1);
  Open("Level Selection");
  // Three steps lead from page 0 to page 3, so the last two calls push against the end and must
  // change nothing. The comma makes the frame and the call one loop body.
  for (int i = 0; i < 5; ++i) Frames(1), L().RightFun();
  EXPECT_EQ(L().count, 3);
  EXPECT_FALSE(Shown(L().rightbtn));
  EXPECT_TRUE(Shown(L().Leftbtn));
  for (int i = 0; i < 5; ++i) L().LeftFun();
  EXPECT_EQ(L().count, 0);
  EXPECT_FALSE(Shown(L().Leftbtn));
  EXPECT_TRUE(Shown(L().rightbtn));
}

TEST_F(LevelSelectionTest, BackWithNothingOpenGoesToTheGarage) {
  Open("Level Selection");
  Click("CashText.SettingFunc");
  Back();  // closes the settings first
  EXPECT_FALSE(Shown(L().Loading));
  Back();
  EXPECT_TRUE(Shown(L().Loading));
  EXPECT_EQ(P().GetString("GamePlay"), "NotGame");
  ASSERT_TRUE(LoadingManager::instance && LoadingManager::instance->pendingLoad());
  EXPECT_EQ(LoadingManager::instance->pendingLoad()->sceneName(), "Garage");
  // Under the loading panel Back starts nothing more.
  const auto load = LoadingManager::instance->pendingLoad();
  // Cleared so that a second run of the leaving code would show up as "NotGame" again; comparing
  // the pending load with the earlier one catches a second load.
  P().SetString("GamePlay", "");
  Back();
  EXPECT_EQ(LoadingManager::instance->pendingLoad(), load);
  EXPECT_EQ(P().GetString("GamePlay"), "");
}

}  // namespace
}  // namespace ml
