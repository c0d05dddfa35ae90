// Automation clicks by bound operation, and reading labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_query.h"
#include "ui_test_helpers.h"

namespace ml {
namespace {

using namespace uitest;

// Exercises finding and clicking buttons by the operation their listeners are bound to, and
// reading text from objects. Tests build on a new Runtime and canvas; rt is declared before
// canvas, so the Runtime exists when MakeCanvas runs. Listeners write to local traces or counters,
// which the tests compare after ui::Click returns. The failure suite builds one working button,
// spoils it in a different way per case, and expects a reason and no events.
class UiQuery : public ::testing::Test {
 protected:
  Runtime rt;
  GameObject* canvas = MakeCanvas();
};

TEST_F(UiQuery, ClickFiresDownUpClickOfTheButtonBoundToTheOperationAndArgument) {
  std::vector<std::string> trace;
  for (int level = 1; level <= 3; ++level) {
    // Centres are 100 apart and buttons are 100 wide by default, so the three stand side by side
    // without overlapping.
    Button* b = MakeButton(canvas, "Level" + std::to_string(level), {100.0f * level, 100});
    b->onClick.AddListener("LevelSelection.LevelNo", level,
                           [&](int n) { trace.push_back("click " + std::to_string(n)); });
  }
  Button* brake = MakeButton(canvas, "Brake", {600, 600});
  brake->onDown.AddListener("GameManager.HandBrakeDown", [&] { trace.push_back("down"); });
  brake->onUp.AddListener("GameManager.HandBrakeUp", [&] { trace.push_back("up"); });
  brake->onClick.AddListener("GameManager.Brake", [&] { trace.push_back("click"); });

  EXPECT_EQ(ui::FindButtonsByOperation("LevelSelection.LevelNo").size(), 3u);
  // All three buttons match the operation, so only the argument can pick Level3. The other two
  // must add nothing to the trace.
  ui::ClickResult r = ui::Click("LevelSelection.LevelNo", 3);
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.button->gameObject().name, "Level3");
  // The name is bound to onDown only, yet the whole press runs: one matching listener finds the
  // button, then down, up and click fire in that order.
  EXPECT_TRUE(ui::Click("GameManager.HandBrakeDown").ok);
  EXPECT_EQ(trace, (std::vector<std::string>{"click 3", "down", "up", "click"}));
}

struct FailureCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture; they reach the dialog
  // through the button's parent.
  void (*spoil)(Button&);
  const char* reasonPart;
};

class UiQueryFailures : public UiQuery, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UiQueryFailures, ClickFailsWithAReasonAndFiresNothing) {
  const FailureCase& c = GetParam();
  GameObject* dialog = MakeBox(canvas, "Dialog", {640, 360}, {400, 300});
  Button* ok = MakeButton(dialog, "OK", {200, 250});
  int fired = 0;
  // Down and click share one counter, so a press that stopped halfway would still show up as fired
  // being 1.
  ok->onDown.AddListener("Dialog.OK", [&] { ++fired; });
  ok->onClick.AddListener("Dialog.OK", [&] { ++fired; });
  // Spoiling comes after binding, because the "missing" case has to remove the listeners just
  // added.
  c.spoil(*ok);
  ui::ClickResult r = ui::Click("Dialog.OK");
  EXPECT_FALSE(r.ok) << c.what;
  EXPECT_NE(r.reason.find(c.reasonPart), std::string::npos) << c.what << ": " << r.reason;
  EXPECT_EQ(fired, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, UiQueryFailures,
    ::testing::Values(FailureCase{"missing",
                                  [](Button& b) {
                                    // Both lists must be emptied, since a binding left in either
                                    // one would still make the button match.
                                    b.onClick.RemoveAllListeners();
                                    b.onDown.RemoveAllListeners();
                                  },
                                  "no button is bound to Dialog.OK"},
                      FailureCase{"hidden parent",
                                  [](Button& b) { b.transform().parent()->gameObject().SetActive(false); },
                                  "is hidden"},
                      FailureCase{"not interactable", [](Button& b) { b.interactable = false; }, "is not interactable"},
                      FailureCase{"group not interactable",
                                  [](Button& b) {
                                    // The button's own interactable flag stays true here, so the
                                    // refusal has to come from the group on its parent.
                                    b.transform().parent()->gameObject().AddComponent<CanvasGroup>()->interactable =
                                        false;
                                  },
                                  "is not interactable"},
                      FailureCase{"component disabled", [](Button& b) { b.SetEnabled(false); }, "is disabled"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(UiQuery, WrongArgumentIsMissingAndAHiddenTwinDoesNotStopAVisibleOne) {
  // The hidden button is made first, so a lookup that settled for the earliest match would fail
  // here.
  Button* hidden = MakeButton(canvas, "HiddenHome", {100, 100});
  hidden->onClick.AddListener("Pause.Home", [] {});
  hidden->gameObject().SetActive(false);
  int clicks = 0;
  Button* shown = MakeButton(canvas, "Home", {300, 100});
  shown->onClick.AddListener("Pause.Home", [&] { ++clicks; });
  EXPECT_TRUE(ui::Click("Pause.Home").ok);
  EXPECT_EQ(clicks, 1);
  // The visible button is still there, but its listener was bound without an argument, so asking
  // for 2 matches nothing.
  EXPECT_FALSE(ui::Click("Pause.Home", 2).ok);
}

TEST_F(UiQuery, ClickWhoseListenerDestroysTheButtonIsSafe) {
  Button* b = MakeButton(canvas, "Once", {100, 100});
  // The button is destroyed on down, while up and click are still due in the same Click call.
  b->onDown.AddListener("Test.Once", [b] { Destroy(&b->gameObject()); });
  EXPECT_TRUE(ui::Click("Test.Once").ok);
  rt.Frame(0.02);
  EXPECT_TRUE(ui::FindButtonsByOperation("Test.Once").empty());
}

TEST_F(UiQuery, LabelTextReadsTheTextOfAnObjectOrItsDirectChild) {
  GameObject* timer = MakeBox(canvas, "timeText", {100, 100}, {100, 40});
  Text* t = timer->AddComponent<Text>();
  t->text = " 2:05";
  Button* play = MakeButton(canvas, "Play", {300, 100});
  GameObject* caption = MakeBox(&play->gameObject(), "Caption", {50, 25}, {100, 50});
  caption->AddComponent<Text>()->text = "PLAY";
  GameObject* dialog = MakeBox(canvas, "Dialog", {600, 300}, {100, 100});
  // "Deep" sits two levels below the dialog. ReadText looks no further than direct children, so
  // the dialog reads as nullopt rather than as "deep".
  GameObject* inner = MakeBox(dialog, "Inner", {50, 50}, {10, 10});
  MakeBox(inner, "Deep", {5, 5}, {5, 5})->AddComponent<Text>()->text = "deep";

  EXPECT_EQ(ui::LabelText(*t), " 2:05");
  EXPECT_EQ(ui::LabelText(*timer), " 2:05");
  EXPECT_EQ(ui::ReadText(play->gameObject()), "PLAY");
  EXPECT_EQ(ui::LabelText(*play), std::nullopt);  // a button component is not a label
  EXPECT_EQ(ui::ReadText(*dialog), std::nullopt);
}

}  // namespace
}  // namespace ml
