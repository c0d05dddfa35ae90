// Widget state rules: slider range and rounding, list views made from a template.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_query.h"
#include "ui_test_helpers.h"

namespace ml {
namespace {

using namespace uitest;

// Checks widget rules through real scene objects: how a slider clamps, rounds, notifies and sizes
// its fill, and how a list view clones a template into a growing content area. Each test starts
// its own Runtime before building anything. Slider events are collected in a vector, so missing
// and surplus notifications both show. List items are followed from AddItem through layout and
// click to Clear, whose removals are checked after a further frame.
TEST(UiSlider, ValueIsHeldInRangeAndRangeChangesReclamp) {
  Runtime rt;
  Slider* s = MakeBox(MakeCanvas(), "Tilt", {100, 100}, {200, 20})->AddComponent<Slider>();
  std::vector<float> seen;
  s->onValueChanged.AddListener("Settings.TiltChange", [&](float v) { seen.push_back(v); });
  s->SetRange(1, 5);  // an absent key reads 0: shown (and later saved) as the minimum
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  s->SetValue(7);
  EXPECT_FLOAT_EQ(s->value(), 5.0f);
  s->SetValue(5);  // no change, no event
  // NaN cannot be clamped by comparing, as every ordering test with it is false; it falls back to
  // the minimum.
  s->SetValue(std::nanf(""));
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  // The first 1 comes from SetRange pulling the initial 0 up. Then 7 is held at 5, the repeated 5
  // is silent, and NaN gives the last 1.
  EXPECT_EQ(seen, (std::vector<float>{1.0f, 5.0f, 1.0f}));

  s->SetValueWithoutNotify(3.4f);
  s->SetWholeNumbers(true);
  EXPECT_FLOAT_EQ(s->value(), 3.0f);
  // 3.4 was rounded to 3, and (3 - 1) / (5 - 1) is 0.5.
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
}

TEST(UiSlider, FillAndHandleFollowTheValue) {
  Runtime rt;
  GameObject* g = MakeBox(MakeCanvas(), "Bar", {300, 100}, {200, 20});
  auto* s = g->AddComponent<Slider>();
  GameObject* fill = CurrentScene().CreateObject("Fill", g);
  s->fillRect = fill->AddComponent<RectTransform>();
  s->SetValue(0.25f);
  UiRect r = CanvasRectOf(*fill);
  // The bar is 200 wide around x = 300, so its left edge is at 200, and a quarter of its width is
  // 50.
  EXPECT_NEAR(r.x, 200, 1e-3);
  EXPECT_NEAR(r.width, 50, 1e-3);
  EXPECT_NEAR(r.height, 20, 1e-3);
}

TEST(UiScrollListView, AddsItemsFromTheTemplateBoundToTheirActionsAndClears) {
  Runtime rt;
  GameObject* canvas = MakeCanvas();
  GameObject* view = MakeBox(canvas, "MoreApps", {640, 360}, {300, 400});
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = CurrentScene().CreateObject("Content", view);
  auto* contentRt = content->AddComponent<RectTransform>();
  contentRt->Place({0.5f, 0}, {0, 0}, {300, 0}, {0.5f, 0});
  scroll->content = contentRt;

  GameObject* tmpl = MakeBox(canvas, "Item", {0, 0}, {280, 100});
  tmpl->AddComponent<Image>();
  tmpl->AddComponent<Button>();
  MakeBox(tmpl, "Icon", {50, 50}, {80, 80})->AddComponent<Image>();
  MakeBox(tmpl, "Name", {180, 50}, {150, 40})->AddComponent<Text>();
  // The template is inactive, so AddItem has to switch each copy on; activeSelf is checked on the
  // third item below.
  tmpl->SetActive(false);

  auto* list = view->AddComponent<ScrollListView>();
  list->itemTemplate = tmpl;
  list->content = contentRt;
  auto icon = CreateSprite(SolidTexture(4, 4, {1, 0, 0, 1}));
  std::vector<int> opened;
  // i is captured by value, so each item reports its own index when clicked, not the loop's last
  // one.
  for (int i = 0; i < 5; ++i)
    ASSERT_NE(list->AddItem(
                  icon, "App " + std::to_string(i), [&opened, i] { opened.push_back(i); }, "MoreAppsHandler.Open"),
              nullptr);
  EXPECT_EQ(list->itemCount(), 5);
  // Five items of 100 with four gaps of 10 between them make 540.
  EXPECT_NEAR(contentRt->sizeDelta.y, 5 * 100 + 4 * 10, 1e-3);  // the content grew with the list

  GameObject* third = content->transform().GetChild(2) ? &content->transform().GetChild(2)->gameObject() : nullptr;
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(third->activeSelf());
  EXPECT_EQ(third->transform().Find("Name")->gameObject().GetComponent<Text>()->text, "App 2");
  EXPECT_EQ(third->transform().Find("Icon")->gameObject().GetComponent<Image>()->sprite, icon);
  // The view's top is 360 - 200 = 160, and each item before this one takes 100 plus a gap of 10.
  EXPECT_NEAR(CanvasRectOf(*third).y, 160 + 2 * 110, 1e-3);

  third->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(opened, (std::vector<int>{2}));
  EXPECT_EQ(ui::FindButtonsByOperation("MoreAppsHandler.Open").size(), 5u);

  list->Clear();
  EXPECT_EQ(list->itemCount(), 0);
  // itemCount drops to 0 at once, but the child objects are counted only after a frame has run.
  rt.Frame(0.02);
  EXPECT_EQ(content->transform().childCount(), 0);
  EXPECT_TRUE(tmpl != nullptr && !tmpl->activeSelf());  // the template itself stays
}

TEST(UiScrollListView, WithoutTemplateLogsAndAddsNothing) {
  Runtime rt;
  auto* list = MakeBox(MakeCanvas(), "List", {0, 0}, {10, 10})->AddComponent<ScrollListView>();
  // With no itemTemplate set, AddItem returns null and the count stays at 0.
  EXPECT_EQ(list->AddItem(nullptr, "x", [] {}), nullptr);
  EXPECT_EQ(list->itemCount(), 0);
}

}  // namespace
}  // namespace ml
