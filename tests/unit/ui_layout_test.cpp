// Where anchored elements land on the canvas (design units, origin top-left, y down).
#include <gtest/gtest.h>

#include "engine/ui/ui_hit_test.h"
#include "engine/ui/ui_layout.h"
#include "ui_test_helpers.h"

namespace ml {
namespace {

using namespace uitest;

// Builds small trees of anchored elements and compares the rectangles, draw order and opacity that
// layout computes with values worked out by hand. The table of cases runs through one
// parameterised test that places a child in a fixed parent; the tests after it cover scale,
// rotation, nesting, canvas order and screen shapes. Canvas size and covered bands are shared by
// the whole program, so the tests that change them put them back at the end. The last test also
// checks that touches follow a layout that has moved.
struct LayoutCase {
  const char* what;
  glm::vec2 anchorMin, anchorMax, position, sizeDelta, pivot;
  UiRect expected;
};

// Holds a runtime because the objects are created in its current scene.
class UiLayout : public ::testing::TestWithParam<LayoutCase> {
 protected:
  Runtime rt;
};

// Parent: a 400 x 200 panel whose top-left corner is at (100, 50) on the canvas.
TEST_P(UiLayout, PlacesChildInsideParent) {
  const LayoutCase& c = GetParam();
  GameObject* canvas = MakeCanvas();
  GameObject* parent = CurrentScene().CreateObject("Parent", canvas);
  parent->AddComponent<RectTransform>()->Place({0, 0}, {100, 50}, {400, 200}, {0, 0});
  GameObject* child = CurrentScene().CreateObject("Child", parent);
  // Hides the fixture's runtime of the same name for the rest of the test.
  auto* rt = child->AddComponent<RectTransform>();
  rt->anchorMin = c.anchorMin;
  rt->anchorMax = c.anchorMax;
  rt->anchoredPosition = c.position;
  rt->sizeDelta = c.sizeDelta;
  rt->pivot = c.pivot;

  UiRect r = CanvasRectOf(*child);
  EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
  EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
  EXPECT_NEAR(r.width, c.expected.width, 1e-3) << c.what;
  EXPECT_NEAR(r.height, c.expected.height, 1e-3) << c.what;
}

// Size is the span between the anchors plus sizeDelta; the pivot point sits at the anchors plus
// the position. For the bottom-right case the anchor is (500, 250), the pivot (495, 245), and
// taking off 60 x 20 gives (435, 225). For the stretch, 400 - 20 and 200 - 40 give 380 x 160
// around the centre (300, 150). The off-centre pivot gives 300 - 25 and 150 - 75. The tests are
// named by index because test names allow no spaces or commas; the text is printed on failure.
INSTANTIATE_TEST_SUITE_P(
    Anchors, UiLayout,
    ::testing::Values(
        LayoutCase{
            "centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {0.5f, 0.5f}, {250, 130, 100, 40}},
        LayoutCase{"top-left corner, pivot top-left", {0, 0}, {0, 0}, {10, 20}, {50, 30}, {0, 0}, {110, 70, 50, 30}},
        LayoutCase{
            "bottom-right corner, pivot bottom-right", {1, 1}, {1, 1}, {-5, -5}, {60, 20}, {1, 1}, {435, 225, 60, 20}},
        LayoutCase{"stretch with margins", {0, 0}, {1, 1}, {0, 0}, {-20, -40}, {0.5f, 0.5f}, {110, 70, 380, 160}},
        LayoutCase{"horizontal stretch along the top", {0, 0}, {1, 0}, {0, 0}, {0, 50}, {0.5f, 0}, {100, 50, 400, 50}},
        LayoutCase{"anchors spanning the right half, moved down",
                   {0.5f, 0},
                   {1, 1},
                   {0, 30},
                   {0, 0},
                   {0.5f, 0.5f},
                   {300, 80, 200, 200}},
        LayoutCase{"pivot off-centre shifts the rect",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {100, 100},
                   {0.25f, 0.75f},
                   {275, 75, 100, 100}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(UiLayoutTree, ScaleOfAParentScalesItsChildrenAroundItsPivot) {
  Runtime rt;
  GameObject* canvas = MakeCanvas();
  GameObject* dialog = MakeBox(canvas, "Dialog", {640, 360}, {400, 200});
  GameObject* ok = MakeBox(dialog, "OK", {300, 150}, {100, 50});  // parent-local, from its top-left
  UiRect before = CanvasRectOf(*ok);
  // The dialog's top-left is (640 - 200, 360 - 100) = (440, 260). Adding the local centre and
  // taking off half the size gives (690, 385).
  EXPECT_NEAR(before.x, 440 + 300 - 50, 1e-3);
  EXPECT_NEAR(before.y, 260 + 150 - 25, 1e-3);

  dialog->transform().localScale = {2, 2, 1};
  UiRect after = CanvasRectOf(*ok);
  // The button's centre moves away from the dialog's centre (640, 360) by twice its offset.
  EXPECT_NEAR(after.center().x, 640 + 2 * (740 - 640), 1e-3);
  // The centre was (740, 410), an offset of (100, 50), so doubling puts it at (840, 460).
  EXPECT_NEAR(after.center().y, 360 + 2 * (410 - 360), 1e-3);
  EXPECT_NEAR(after.width, 200, 1e-3);
  EXPECT_NEAR(after.height, 100, 1e-3);
}

TEST(UiLayoutTree, RotatedElementKeepsItsCentreAndSwapsItsBounds) {
  Runtime rt;
  GameObject* canvas = MakeCanvas();
  GameObject* wheel = MakeBox(canvas, "Wheel", {200, 200}, {100, 40});
  wheel->transform().SetLocalEulerAngles({0, 0, 90});
  UiNode node;
  ASSERT_TRUE(LayoutOf(*wheel, node));
  EXPECT_NEAR(node.bounds.center().x, 200, 1e-3);
  EXPECT_NEAR(node.bounds.center().y, 200, 1e-3);
  EXPECT_NEAR(node.bounds.width, 40, 1e-3);
  EXPECT_NEAR(node.bounds.height, 100, 1e-3);
  // 45 below the centre is within the turned half-height of 50, while 45 to the side is beyond the
  // half-width of 20.
  EXPECT_TRUE(node.Contains({200, 245}));
  EXPECT_FALSE(node.Contains({245, 200}));
}

TEST(UiLayoutTree, ObjectWithoutRectTransformFillsItsParentAndObjectsOffCanvasHaveNoRect) {
  Runtime rt;
  GameObject* canvas = MakeCanvas();
  GameObject* box = MakeBox(canvas, "Box", {300, 300}, {200, 100});
  GameObject* plain = CurrentScene().CreateObject("Plain", box);
  UiRect r = CanvasRectOf(*plain);
  EXPECT_NEAR(r.x, 200, 1e-3);
  EXPECT_NEAR(r.width, 200, 1e-3);

  GameObject* loose = CurrentScene().CreateObject("Loose");
  // It has a RectTransform but no canvas above it, so LayoutOf reports failure.
  loose->AddComponent<RectTransform>();
  UiNode node;
  EXPECT_FALSE(LayoutOf(*loose, node));
}

TEST(UiLayoutTree, DrawOrderFollowsCanvasSortOrderThenSiblingOrderAndSkipsHidden) {
  Runtime rt;
  // The canvas with the higher order is created first, so creation order alone would give the
  // wrong list.
  GameObject* top = MakeCanvas("Top", 5);
  GameObject* bottom = MakeCanvas("Bottom", 0);
  MakeBox(top, "T1", {10, 10}, {5, 5});
  GameObject* b1 = MakeBox(bottom, "B1", {10, 10}, {5, 5});
  MakeBox(bottom, "B2", {10, 10}, {5, 5});
  MakeBox(b1, "B1a", {1, 1}, {1, 1});
  GameObject* hidden = MakeBox(bottom, "Hidden", {10, 10}, {5, 5});
  hidden->SetActive(false);

  std::vector<std::string> names;
  for (const UiNode& n : LayoutUi()) names.push_back(n.object->name);
  // A parent comes before its children, and a whole branch before the next sibling, so B1a
  // precedes B2.
  EXPECT_EQ(names, (std::vector<std::string>{"Bottom", "B1", "B1a", "B2", "Top", "T1"}));
}

TEST(UiLayoutTree, CanvasFitsWideAndNarrowScreensKeepingTheDesignAreaVisible) {
  Runtime rt;
  GameObject* canvas = MakeCanvas();
  GameObject* corner = CurrentScene().CreateObject("Pause", canvas);
  corner->AddComponent<RectTransform>()->Place({1, 0}, {-50, 50}, {80, 80});

  // The smaller of 2400 / 1280 and 1080 / 720 wins, so that the whole design area fits. At 1.5 the
  // canvas is 1600 wide and the corner's centre is at 1600 - 50.
  EXPECT_FLOAT_EQ(FitUiCanvasToScreen({2400, 1080}), 1.5f);  // a 20:9 phone
  EXPECT_FLOAT_EQ(UiCanvasSize().x, 1600.0f);
  EXPECT_NEAR(CanvasRectOf(*corner).center().x, 1550, 1e-3);  // follows the right edge
  // Dividing by the same 1.5 takes (2325, 75) back to the button's centre.
  glm::vec2 p = ScreenToCanvas({2325, 75}, {2400, 1080});
  EXPECT_NEAR(p.x, 1550, 1e-3);
  EXPECT_NEAR(p.y, 50, 1e-3);

  // Here the width decides: 1024 / 1280 = 0.8, and 768 / 0.8 = 960.
  FitUiCanvasToScreen({1024, 768});  // 4:3: taller canvas, full design width
  EXPECT_FLOAT_EQ(UiCanvasSize().x, 1280.0f);
  EXPECT_NEAR(UiCanvasSize().y, 960.0f, 1e-3);
  // The canvas size outlives this test, so it goes back to the design size for the tests that
  // follow.
  SetUiCanvasSize({kCanvasDesignWidth, kCanvasDesignHeight});
}

TEST(UiLayoutTree, CanvasGroupAlphaMultipliesDownTheTree) {
  Runtime rt;
  GameObject* canvas = MakeCanvas();
  GameObject* panel = MakeBox(canvas, "Panel", {10, 10}, {5, 5});
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* inner = MakeBox(panel, "Inner", {1, 1}, {1, 1});
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  UiNode node;
  ASSERT_TRUE(LayoutOf(*inner, node));
  // The node carries the product of its own group and those above it: 0.5 * 0.5.
  EXPECT_FLOAT_EQ(node.alpha, 0.25f);
}

}  // namespace
}  // namespace ml

namespace ml {
namespace {

// A band covered by another view (the ad banner): canvases below the covering one lay out in the
// rest of the screen; the covering canvas itself, and every canvas once the band is gone, do not.
TEST(UiCoveredBands, CanvasesBelowTheCoverKeepClearOfIt) {
  Runtime rt;
  // Anchored to the middle of the top edge; a centre at 30 and a height of 60 make it span y 0 to
  // 60.
  auto topLeftBox = [](GameObject* canvas, const std::string& name) {
    GameObject* box = CurrentScene().CreateObject(name, canvas);
    box->AddComponent<RectTransform>()->Place({0.5f, 0}, {0, 30}, {200, 60});
    return box;
  };
  // The same against the bottom edge: centred at 720 - 30 = 690, it spans 660 to 720.
  auto bottomBox = [](GameObject* canvas, const std::string& name) {
    GameObject* box = CurrentScene().CreateObject(name, canvas);
    box->AddComponent<RectTransform>()->Place({0.5f, 1}, {0, -30}, {200, 60});
    return box;
  };
  GameObject* game = uitest::MakeCanvas("Game", 0);
  GameObject* cover = uitest::MakeCanvas("Cover", 200);
  GameObject* top = topLeftBox(game, "Clock");
  GameObject* low = bottomBox(game, "Pedal");
  GameObject* own = topLeftBox(cover, "Strip");

  // The arguments are the top band, the bottom band and the covering canvas's sort order. Game has
  // order 0, below 200, so it is laid out clear of the band; Cover, at 200, is not.
  SetCoveredScreenBands(100, 0, 200);
  EXPECT_FLOAT_EQ(CanvasRectOf(*top).y, 100.0f);
  EXPECT_FLOAT_EQ(CanvasRectOf(*low).y, 660.0f) << "the bottom edge has no band";
  EXPECT_FLOAT_EQ(CanvasRectOf(*own).y, 0.0f) << "the covering canvas is not pushed";
  SetCoveredScreenBands(0, 100, 200);
  EXPECT_FLOAT_EQ(CanvasRectOf(*top).y, 0.0f);
  // A band of 100 at the bottom lifts the pedal from 660 to 560.
  EXPECT_FLOAT_EQ(CanvasRectOf(*low).y, 560.0f);
  // What a finger touches follows the layout: the clock is touched where it is drawn now.
  top->AddComponent<Image>();
  SetCoveredScreenBands(100, 0, 200);
  EXPECT_EQ(UiHitTest({640, 130}).object, top);
  // The clock has left this spot. Strip still lies here but has no image, so it does not catch the
  // touch.
  EXPECT_EQ(UiHitTest({640, 30}).object, nullptr);
  // Clears the bands, which would otherwise shift the layouts of later tests.
  SetCoveredScreenBands(0, 0, 0);
  EXPECT_FLOAT_EQ(CanvasRectOf(*top).y, 0.0f);
}

}  // namespace
}  // namespace ml
