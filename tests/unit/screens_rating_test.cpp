// The star-rating dialog on the main menu: its stars and buttons, the store page on submit, and
// when the menu asks for a rating by itself.
#include "menus/menu_prompts.h"
#include "screens_test_support.h"
#include "services/rate_us.h"

namespace ml {
namespace {

using screenstest::ScreenTest;

// Fixture that opens the real MainMenu scene on a store seeded by the test and reaches the dialog
// through the RateUs singleton, so Rate() and Filled() work only after OpenMenu has loaded the
// scene.
class RatingTest : public ScreenTest {
 protected:
  // The record of having asked is kept per run rather than in the store, so the base's fresh store
  // does not reset it; without this call an earlier test's prompt would silence the menu here.
  void SetUp() override {
    ScreenTest::SetUp();
    MenuPrompts::ForgetThisRun();
  }
  // A returning player with a profile, `levels` levels finished.
  void OpenMenu(int levels) {
    P().SetInt("Privacy", 1);
    P().SetInt("login", 1);
    // The store holds the highest open level, not the number finished: three finished levels are
    // stored as 4.
    P().SetInt("UnlockedLevel", levels + 1);
    Open("MainMenu");
  }
  RateUs& Rate() { return *RateUs::instance; }
  // Which stars show the filled picture.
  std::vector<bool> Filled() {
    std::vector<bool> out;
    for (const Ref<Button>& star : Rate().Stars)
      out.push_back(star->GetComponent<Image>()->sprite == Rate().FilledStar);
    return out;
  }
};

TEST_F(RatingTest, OpeningShowsEveryStarFilledAndSubmitSoSubmittingRatesFull) {
  OpenMenu(0);
  Rate().OpenRateUs();
  EXPECT_TRUE(Shown(Rate().MainPanel));
  EXPECT_EQ(Filled(), std::vector<bool>(5, true));
  EXPECT_TRUE(Shown(Rate().SubmitButton));
  EXPECT_FALSE(Shown(Rate().ThanksButton));
  Click("RateUs.Submit");
  EXPECT_TRUE(Logged("Open URL: https://store.mudlark.example/apps/details?id=com.mudlark.offroad"));
  EXPECT_EQ(P().GetInt("RateUs"), 1);
  EXPECT_TRUE(Shown(Rate().MainPanel)) << "submitting does not close the dialog";
  Click("RateUs.Close");
  Rate().OpenRateUs();
  EXPECT_FALSE(Shown(Rate().MainPanel)) << "never again once rated";
}

TEST_F(RatingTest, ALowRatingOffersThanksWhichClosesWithoutRecordingAnything) {
  OpenMenu(0);
  Rate().OpenRateUs();
  Click("RateUs.Rate", 3);
  EXPECT_EQ(Filled(), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_TRUE(Shown(Rate().ThanksButton));
  EXPECT_FALSE(Shown(Rate().SubmitButton));
  Click("RateUs.Rate", 4);
  EXPECT_EQ(Filled(), (std::vector<bool>{true, true, true, true, false}));
  EXPECT_TRUE(Shown(Rate().SubmitButton));
  EXPECT_FALSE(Shown(Rate().ThanksButton));
  // Four stars hid Thanks, so the rating has to drop again before Thanks can be clicked. The
  // switch lies between three stars (Thanks) and four (Submit).
  Click("RateUs.Rate", 1);
  Click("RateUs.Thanks");
  EXPECT_FALSE(Shown(Rate().MainPanel));
  // Checks for the key itself, because a stored 0 would read the same as nothing stored.
  EXPECT_FALSE(P().HasKey("RateUs"));
  Rate().OpenRateUs();
  EXPECT_TRUE(Shown(Rate().MainPanel)) << "a player who did not rate is asked again";
}

TEST_F(RatingTest, TheMenuAsksOnceARunAfterThreeFinishedLevels) {
  struct Case {
    const char* what;
    int levels;
    int rated;
    bool asked;
  };
  const std::vector<Case> cases = {
      {"two levels finished", 2, 0, false},
      {"three levels finished", 3, 0, true},
      {"rated before", 9, 1, false},
  };
  for (const Case& c : cases) {
    // The second case does get asked, so without this the third would stay silent for the wrong
    // reason.
    MenuPrompts::ForgetThisRun();
    P().SetInt("RateUs", c.rated);
    OpenMenu(c.levels);
    Seconds(1.0);
    EXPECT_FALSE(Shown(Rate().MainPanel)) << c.what << ": not before the menu settles";
    Seconds(1.0);
    EXPECT_EQ(Shown(Rate().MainPanel), c.asked) << c.what;
  }
}

TEST_F(RatingTest, AskedOnceARunAtMost) {
  OpenMenu(3);
  Seconds(2);
  // Fatal on purpose: the final check proves nothing unless the question came up the first time.
  ASSERT_TRUE(Shown(Rate().MainPanel));
  Click("RateUs.Close");
  Open("MainMenu");  // back on the menu later in the same run
  Seconds(3);
  EXPECT_FALSE(Shown(Rate().MainPanel));
}

TEST_F(RatingTest, AnOpenDialogPutsTheQuestionOff) {
  OpenMenu(5);
  // Opened before the question is due; the three seconds then outlast the two that are enough on a
  // free menu.
  Click("CashText.SettingFunc");
  Seconds(3);
  EXPECT_FALSE(Shown(Rate().MainPanel));
  Click("CashText.SettingFuncBack");
  Seconds(2);
  EXPECT_TRUE(Shown(Rate().MainPanel));
}

}  // namespace
}  // namespace ml
