// Which widget a touch reaches: stacking, hidden and disabled widgets, blocking panels.
#include <gtest/gtest.h>

#include "engine/ui/ui_hit_test.h"
#include "ui_test_helpers.h"

namespace ml {
namespace {

using namespace uitest;

// Lays out overlapping widgets and asks UiHitTest what lies under a point. The answer has separate
// parts: the object that was hit, the selectable that would take the press, and the scroll view
// around it. An object without a selectable means that the touch is swallowed; no object means
// that it misses the UI. Many cases place two buttons on one spot and change a single flag between
// queries, so the result shows what that flag does.
class UiHitTesting : public ::testing::Test {
 protected:
  Runtime rt;
  GameObject* canvas = MakeCanvas();
};

TEST_F(UiHitTesting, LaterSiblingIsOnTopWhereButtonsOverlap) {
  Button* under = MakeButton(canvas, "Under", {100, 100});
  Button* over = MakeButton(canvas, "Over", {140, 100});
  EXPECT_EQ(UiHitTest({130, 100}).selectable, over);
  // At 60 the point is left of Over, so Under takes it even though it is lower in the stack.
  EXPECT_EQ(UiHitTest({60, 100}).selectable, under);
  EXPECT_FALSE(UiHitTest({400, 400}).hitsWidget());
  EXPECT_EQ(UiHitTest({400, 400}).object, nullptr);
}

TEST_F(UiHitTesting, ChildCaptionOrIconPassesThePressToItsButton) {
  Button* button = MakeButton(canvas, "Play", {200, 200}, {200, 80});
  GameObject* icon = MakeBox(&button->gameObject(), "Icon", {40, 40}, {40, 40});
  icon->AddComponent<Image>();
  GameObject* caption = MakeBox(&button->gameObject(), "Caption", {100, 40}, {200, 80});
  caption->AddComponent<Text>()->text = "PLAY";
  // The icon is centred at (140, 200) on the canvas and spans y 180 to 220, so the point is on its
  // top edge, which counts as inside. The caption is a later sibling covering the same spot, yet
  // the icon is reported: a Text does not catch touches.
  UiHit hit = UiHitTest({140, 180});  // on the icon
  EXPECT_EQ(hit.object, icon);
  // The icon cannot be pressed itself, so the press goes to the button above it in the tree.
  EXPECT_EQ(hit.selectable, button);
  EXPECT_EQ(UiHitTest({250, 200}).selectable, button);  // on the caption
}

TEST_F(UiHitTesting, HiddenOrDisabledButtonsAreNotHitButNonInteractableOnesSwallowTheTouch) {
  Button* below = MakeButton(canvas, "Below", {100, 100});
  Button* top = MakeButton(canvas, "Top", {100, 100});

  top->gameObject().SetActive(false);
  EXPECT_EQ(UiHitTest({100, 100}).selectable, below);
  top->gameObject().SetActive(true);

  top->interactable = false;
  UiHit hit = UiHitTest({100, 100});
  EXPECT_EQ(hit.object, &top->gameObject());
  EXPECT_EQ(hit.selectable, nullptr);  // the greyed-out button sits on top: nothing is pressed

  top->interactable = true;
  top->SetEnabled(false);
  // Disabling the button leaves its image, which would still catch the touch, so the image has to
  // let touches through as well.
  top->gameObject().GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(UiHitTest({100, 100}).selectable, below);
}

TEST_F(UiHitTesting, FullScreenDialogPanelBlocksButtonsBehindIt) {
  Button* behind = MakeButton(canvas, "Behind", {100, 100});
  GameObject* dialog = MakePanel(canvas, "Dialog");
  Button* ok = MakeButton(dialog, "OK", {640, 400});
  EXPECT_EQ(UiHitTest({100, 100}).selectable, nullptr);
  // The dialog itself is reported, which is how a blocked touch differs from one that hits
  // nothing.
  EXPECT_EQ(UiHitTest({100, 100}).object, dialog);
  EXPECT_EQ(UiHitTest({640, 400}).selectable, ok);

  dialog->SetActive(false);
  EXPECT_EQ(UiHitTest({100, 100}).selectable, behind);
}

TEST_F(UiHitTesting, PanelWithoutRaycastTargetAndLabelsLetTouchesThrough) {
  Button* behind = MakeButton(canvas, "Behind", {100, 100});
  GameObject* overlay = MakePanel(canvas, "Overlay");
  overlay->GetComponent<Image>()->raycastTarget = false;
  // The label is the last sibling and covers the point, so a Text that caught touches would fail
  // the check.
  GameObject* label = MakeBox(canvas, "Timer", {100, 100}, {300, 100});
  label->AddComponent<Text>()->text = " 2:05";
  EXPECT_EQ(UiHitTest({100, 100}).selectable, behind);
}

TEST_F(UiHitTesting, CanvasGroupSwitchesInputOffForItsSubtree) {
  Button* behind = MakeButton(canvas, "Behind", {100, 100});
  GameObject* group = MakeBox(canvas, "Group", {100, 100}, {300, 300});
  // The group's top-left is (-50, -50), so a local (150, 150) is (100, 100) on the canvas, right
  // on top of Behind.
  Button* inside = MakeButton(group, "Inside", {150, 150});
  auto* cg = group->AddComponent<CanvasGroup>();

  cg->interactable = false;
  // A group that is not interactable still covers what is behind it, so neither button is found.
  EXPECT_EQ(UiHitTest({100, 100}).selectable, nullptr);
  EXPECT_FALSE(inside->IsInteractable());

  cg->interactable = true;
  // Now the group lets touches through, and Inside is skipped although it is interactable again.
  cg->blocksRaycasts = false;
  EXPECT_EQ(UiHitTest({100, 100}).selectable, behind);
}

TEST_F(UiHitTesting, HigherSortOrderCanvasIsOnTopWhateverTheCreationOrder) {
  GameObject* overlay = MakeCanvas("Overlay", 10);
  GameObject* middle = MakeCanvas("Middle", 1);
  Button* low = MakeButton(canvas, "Low", {100, 100});
  Button* high = MakeButton(overlay, "High", {100, 100});
  Button* mid = MakeButton(middle, "Mid", {100, 100});
  EXPECT_EQ(UiHitTest({100, 100}).selectable, high);
  overlay->SetActive(false);
  EXPECT_EQ(UiHitTest({100, 100}).selectable, mid);
  // The order is read at the time of the query, so changing it on a living canvas restacks it at
  // once, here below the fixture's own.
  middle->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(UiHitTest({100, 100}).selectable, low);
}

TEST_F(UiHitTesting, ScaledDownButtonIsHitOnlyInsideItsScaledRect) {
  Button* b = MakeButton(canvas, "Small", {200, 200}, {100, 100});
  b->transform().localScale = {0.5f, 0.5f, 1};
  // At half scale the button spans 175 to 225 on both axes. 220 is inside; 240 would fit only the
  // unscaled 150 to 250.
  EXPECT_EQ(UiHitTest({220, 220}).selectable, b);
  EXPECT_EQ(UiHitTest({240, 240}).selectable, nullptr);
}

TEST_F(UiHitTesting, ListItemReportsItsScrollViewToo) {
  GameObject* view = MakeBox(canvas, "View", {300, 300}, {200, 200});
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = MakeBox(view, "Content", {100, 300}, {200, 600});  // top edge at the view's top
  scroll->content = content->GetComponent<RectTransform>();
  Button* item = MakeButton(content, "Item", {100, 50});
  // The item's centre is at (200 + 100, 200 + 50). Reporting the scroll view along with it allows
  // a press on an item to turn into a drag of the list.
  UiHit hit = UiHitTest({300, 250});
  EXPECT_EQ(hit.selectable, item);
  EXPECT_EQ(hit.scroll, scroll);
}

}  // namespace
}  // namespace ml
