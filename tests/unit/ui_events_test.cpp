// Pointer events to widget events: clicks, hold buttons, sliders, scroll drags, several fingers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/ui/ui_events.h"
#include "platform/input.h"
#include "ui_test_helpers.h"

namespace ml {
namespace {

using namespace uitest;

// Feeds pointer and text events into a UiEventSystem and checks which widget callbacks come out,
// in what order and with what values. A press goes to the widget under the finger, and later moves
// and the release are followed by pointer id until the finger lifts, is cancelled or the system is
// reset. Traced buttons write their down, up and click into one shared list, so a single
// comparison covers both order and absence. Positions are canvas units with y growing downwards.
// The last test uses the global event system in place of the fixture's own.
class UiEvents : public ::testing::Test {
 protected:
  Runtime rt;
  UiEventSystem events;
  GameObject* canvas = MakeCanvas();
  std::vector<std::string> trace;

  // The name goes into the listeners by value because they outlive this call; the list is reached
  // through the fixture.
  Button* Traced(const std::string& name, glm::vec2 centre) {
    Button* b = MakeButton(canvas, name, centre);
    b->onDown.AddListener("Test." + name + "Down", [this, name] { trace.push_back(name + ":down"); });
    b->onUp.AddListener("Test." + name + "Up", [this, name] { trace.push_back(name + ":up"); });
    b->onClick.AddListener("Test." + name, [this, name] { trace.push_back(name + ":click"); });
    return b;
  }
};

TEST_F(UiEvents, TapFiresDownUpClickInOrder) {
  Traced("Play", {100, 100});
  // True tells the caller that the UI took the press.
  EXPECT_TRUE(events.PointerDown(0, {100, 100}));
  EXPECT_EQ(trace, (std::vector<std::string>{"Play:down"}));
  // Five units from the press is still on the button, so the release counts as a click.
  events.PointerUp(0, {105, 100});
  EXPECT_EQ(trace, (std::vector<std::string>{"Play:down", "Play:up", "Play:click"}));
}

TEST_F(UiEvents, ReleaseOffTheButtonReleasesWithoutClick) {
  Button* b = Traced("Brake", {100, 100});
  events.PointerDown(0, {100, 100});
  EXPECT_TRUE(b->isPressed());
  events.PointerMove(0, {400, 400});
  EXPECT_TRUE(b->isPressed());  // a hold button stays held while the finger slides off
  events.PointerUp(0, {400, 400});
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(trace, (std::vector<std::string>{"Brake:down", "Brake:up"}));
}

TEST_F(UiEvents, ReleaseOverAnotherButtonClicksNeither) {
  Traced("A", {100, 100});
  Traced("B", {300, 100});
  events.PointerDown(0, {100, 100});
  // The press belongs to A, so B hears nothing, not even the up.
  events.PointerUp(0, {300, 100});
  EXPECT_EQ(trace, (std::vector<std::string>{"A:down", "A:up"}));
}

TEST_F(UiEvents, TwoFingersHoldTwoButtonsIndependently) {
  Button* pedal = Traced("Pedal", {100, 600});
  Button* brake = Traced("Brake", {1100, 600});
  events.PointerDown(1, {100, 600});
  // Each finger holds its own button under its own id, so lifting finger 2 leaves the pedal down.
  events.PointerDown(2, {1100, 600});
  EXPECT_TRUE(pedal->isPressed());
  EXPECT_TRUE(brake->isPressed());
  events.PointerUp(2, {1100, 600});
  EXPECT_TRUE(pedal->isPressed());
  EXPECT_FALSE(brake->isPressed());
  events.PointerUp(1, {100, 600});
  EXPECT_EQ(trace, (std::vector<std::string>{"Pedal:down", "Brake:down", "Brake:up", "Brake:click", "Pedal:up",
                                             "Pedal:click"}));
}

TEST_F(UiEvents, CancelledTouchAndResetReleaseHeldButtons) {
  Button* brake = Traced("Brake", {100, 100});
  events.PointerDown(3, {100, 100});
  // The finger is still over the button, yet a cancel gives up without a click. Reset does the
  // same for whatever is still held.
  events.PointerCancel(3);
  EXPECT_FALSE(brake->isPressed());
  events.PointerDown(4, {100, 100});
  events.Reset();
  EXPECT_EQ(trace, (std::vector<std::string>{"Brake:down", "Brake:up", "Brake:down", "Brake:up"}));
  EXPECT_FALSE(events.IsPointerDown(4));
}

TEST_F(UiEvents, PressOnBlockingPanelIsCaughtButPressesNothing) {
  Traced("Behind", {100, 100});
  MakePanel(canvas, "Dialog");
  // The panel is a later sibling and covers the button. The press is still reported as taken, so
  // the game behind the dialog does not react to it.
  EXPECT_TRUE(events.PointerDown(0, {100, 100}));
  events.PointerUp(0, {100, 100});
  EXPECT_TRUE(trace.empty());
}

TEST_F(UiEvents, PressOutsideTheUiIsLeftToTheGame) {
  Traced("Play", {100, 100});
  EXPECT_FALSE(events.PointerDown(0, {900, 500}));
}

TEST_F(UiEvents, ClickThatHidesItsButtonAndButtonHiddenBeforeReleaseAreSafe) {
  Button* close = Traced("Close", {100, 100});
  // Hides the button from inside its own click, while the event system is still busy with it.
  close->onClick.AddListener("Test.Hide", [close] { close->gameObject().SetActive(false); });
  events.PointerDown(0, {100, 100});
  events.PointerUp(0, {100, 100});
  EXPECT_FALSE(close->gameObject().activeSelf());

  trace.clear();
  close->gameObject().SetActive(true);
  events.PointerDown(0, {100, 100});
  // Switched off between press and release: the up still comes, so nothing stays held, but the
  // click is dropped.
  close->interactable = false;
  events.PointerUp(0, {100, 100});
  EXPECT_EQ(trace, (std::vector<std::string>{"Close:down", "Close:up"}));
}

TEST_F(UiEvents, SliderFollowsTheDragAndReportsChanges) {
  GameObject* g = MakeBox(canvas, "Music", {300, 100}, {200, 20});  // x from 200 to 400
  auto* slider = g->AddComponent<Slider>();
  slider->SetRange(0, 10);
  std::vector<float> seen;
  slider->onValueChanged.AddListener("Settings.GameMusicSoundChange", [&](float v) { seen.push_back(v); });
  // (250 - 200) / 200 is a quarter of the bar, so 2.5 on a range of 0 to 10.
  events.PointerDown(0, {250, 100});
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  events.PointerMove(0, {350, 130});  // off the bar vertically: the drag still counts
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  // Beyond the right end the value is clamped to the maximum.
  events.PointerMove(0, {900, 100});
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
  events.PointerUp(0, {900, 100});
  // Three entries: the release leaves the value alone and so reports nothing.
  EXPECT_EQ(seen, (std::vector<float>{2.5f, 7.5f, 10.0f}));
}

TEST_F(UiEvents, VerticalSliderGrowsUpwards) {
  GameObject* g = MakeBox(canvas, "Gauge", {100, 300}, {20, 200});  // y from 200 to 400
  auto* slider = g->AddComponent<Slider>();
  slider->direction = SliderDirection::BottomToTop;
  // 350 lies 50 above the bottom edge at 400, and 50 / 200 = 0.25. Measured from the top it would
  // be 0.75.
  events.PointerDown(0, {100, 350});
  EXPECT_NEAR(slider->value(), 0.25f, 1e-5);
}

TEST_F(UiEvents, DragOnAListItemScrollsTheListInsteadOfClicking) {
  GameObject* view = MakeBox(canvas, "View", {300, 300}, {200, 200});  // y from 200 to 400
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  // 600 high in a view of 200 leaves 400 to scroll. The centre at 300 puts the content's top on
  // the view's top, which reads as position 1.
  GameObject* content = MakeBox(view, "Content", {100, 300}, {200, 600});
  scroll->content = content->GetComponent<RectTransform>();
  int clicks = 0;
  // Centred 150 below the content's top, so on the canvas the item spans y 300 to 400 and the
  // press at 350 lands on it.
  Button* item = MakeButton(content, "Item", {100, 150}, {200, 100});
  item->onClick.AddListener("MoreApps.Item", [&] { ++clicks; });
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1.0f);

  events.PointerDown(0, {300, 350});
  events.PointerMove(0, {300, 250});  // drag up by 100: content moves up
  events.PointerUp(0, {300, 250});
  EXPECT_EQ(clicks, 0);
  // The content's centre goes from 300 to 200. That is 100 of the 400 available, so the position
  // falls from 1 to 0.75.
  EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.y, 200, 1e-3);
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.75f, 1e-4);

  events.PointerDown(0, {300, 300});
  events.PointerMove(0, {300, -2000});  // far past the end: held at the bottom
  events.PointerUp(0, {300, -2000});
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, 1e-4);

  // A short tap is still a click.
  scroll->SetNormalizedPosition({0, 1});
  events.PointerDown(0, {300, 350});
  // A move of 3 by 2 units is too small to count as a drag, so the press stays with the item.
  events.PointerMove(0, {303, 352});
  events.PointerUp(0, {303, 352});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, ToggleFlipsOnClickAndInputFieldTakesTypedText) {
  GameObject* tg = MakeBox(canvas, "Toggle", {100, 100}, {50, 50});
  auto* toggle = tg->AddComponent<Toggle>();
  std::vector<bool> states;
  toggle->onValueChanged.AddListener("Test.Toggle", [&](bool on) { states.push_back(on); });
  events.PointerDown(0, {100, 100});
  events.PointerUp(0, {100, 100});
  events.PointerDown(0, {100, 100});
  events.PointerUp(0, {100, 100});
  EXPECT_EQ(states, (std::vector<bool>{true, false}));

  GameObject* fg = MakeBox(canvas, "Name", {400, 100}, {300, 50});
  fg->AddComponent<Image>();
  auto* field = fg->AddComponent<InputField>();
  field->characterLimit = 5;
  std::string ended;
  field->onEndEdit.AddListener("Profile.Name", [&](const std::string& t) { ended = t; });
  // Had this been taken, it would show up in the field's text below.
  events.TextInput("ignored");  // nothing focused yet
  events.PointerDown(0, {400, 100});
  events.PointerUp(0, {400, 100});
  ASSERT_EQ(events.focusedField(), field);
  events.TextInput("Jo");
  events.TextInput("sé!!!");
  // The limit counts characters, not bytes: "José!" is five characters in six bytes, and the other
  // two exclamation marks are cut.
  EXPECT_EQ(field->text(), "José!");
  events.Backspace();
  EXPECT_EQ(field->text(), "José");
  events.Backspace();
  EXPECT_EQ(field->text(), "Jos");    // a whole two-byte character went
  events.PointerDown(0, {900, 600});  // a press elsewhere ends editing
  EXPECT_EQ(ended, "Jos");
  EXPECT_EQ(events.focusedField(), nullptr);
}

// Text input is on exactly while a field has the focus, so the driving keys never reach an input
// method; the field's label shows the text, what is being composed, and a caret.
TEST_F(UiEvents, AFocusedFieldSwitchesTextInputOnAndShowsTheCompositionAndACaret) {
  // The input system is shared by the whole program, so this clears what an earlier test may have
  // left there.
  GetInputSystem().Reset();
  GameObject* fg = MakeBox(canvas, "Name", {400, 100}, {300, 50});
  fg->AddComponent<Image>();
  auto* field = fg->AddComponent<InputField>();
  GameObject* lg = MakeBox(fg, "Text", {400, 100}, {300, 50});
  field->textComponent = lg->AddComponent<Text>();
  EXPECT_FALSE(TextInput::active());

  // Focus set from code goes to the global event system, so the calls below use GetUiEvents() and
  // not the fixture's events.
  field->ActivateInputField();
  EXPECT_TRUE(TextInput::active());
  GetUiEvents().TextInput("Ji");
  GetUiEvents().Compose("\xE5\xA4\xAA");  // an input method composing, not committed yet
  // Text being composed appears in the label but is not part of the field's value until it is
  // committed.
  EXPECT_EQ(field->text(), "Ji");
  EXPECT_EQ(field->textComponent->text, "Ji\xE5\xA4\xAA|");
  GetUiEvents().TextInput("\xE5\xA4\xAA");  // committed
  EXPECT_EQ(field->text(), "Ji\xE5\xA4\xAA");
  // Committing replaces the composition: the character shows once, not twice.
  EXPECT_EQ(field->textComponent->text, "Ji\xE5\xA4\xAA|");

  fg->SetActive(false);  // a hidden field cannot keep the typing
  EXPECT_EQ(GetUiEvents().focusedField(), nullptr);
  EXPECT_FALSE(TextInput::active());
  // Losing the focus takes the caret off the label and keeps what was typed.
  EXPECT_EQ(field->textComponent->text, "Ji\xE5\xA4\xAA");
}

}  // namespace
}  // namespace ml
