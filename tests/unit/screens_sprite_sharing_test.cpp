// Generated panel art is shared by the images that show the same look at the same time, and goes
// when the last of them does: a screen's megabytes of panels must not outlive its scene.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/runtime.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/widgets.h"

namespace ml {
namespace {

TEST(SpriteSharing, ScreenPanelsShareTheirArtWhileShownAndFreeItWithTheScene) {
  std::weak_ptr<Sprite> art;
  {
    Runtime rt;
    Scene& scene = CurrentScene();
    GameObject* canvas = widgets::MakeCanvas(scene, "Canvas");
    const glm::vec4 colour{0.2f, 0.3f, 0.4f, 1.0f};
    Image* a = widgets::MakePanel(canvas, "A", widgets::kLeft, {0, 0}, {600, 400}, colour, 24.0f);
    Image* b = widgets::MakePanel(canvas, "B", widgets::kRight, {0, 0}, {600, 400}, colour, 24.0f);
    Image* rounder = widgets::MakePanel(canvas, "C", widgets::kLeft, {0, 0}, {600, 400}, colour, 40.0f);
    ASSERT_TRUE(a->sprite && b->sprite && rounder->sprite);
    EXPECT_EQ(a->sprite, b->sprite);
    EXPECT_NE(a->sprite, rounder->sprite) << "other corners need other art";
    art = a->sprite;
  }
  EXPECT_TRUE(art.expired()) << "the panel art outlived every image that showed it";
}

TEST(SpriteSharing, PanelsOfEveryColourShareOneTintedPictureAndIconsShareTheirs) {
  std::weak_ptr<Sprite> panelArt, iconArt;
  {
    Runtime rt;
    GameObject* canvas = widgets::MakeCanvas(CurrentScene(), "Canvas");
    Image* a = widgets::MakePanel(canvas, "A", widgets::kCentre, {0, 0}, {200, 80}, {1, 1, 1, 1}, 20.0f);
    Image* b = widgets::MakePanel(canvas, "B", widgets::kCentre, {0, 0}, {200, 80}, {0, 1, 0, 1}, 20.0f);
    // The kit draws its panels white and tints them, so both looks share one texture.
    EXPECT_EQ(a->sprite, b->sprite);
    EXPECT_NE(a->color, b->color);
    panelArt = a->sprite;
    Image* plus = widgets::MakeIcon(canvas, "Plus", IconShape::Plus, widgets::kCentre, {0, 0}, 40);
    EXPECT_EQ(widgets::IconSprite(IconShape::Plus, widgets::IconPixels(40)), plus->sprite);
    EXPECT_NE(widgets::IconSprite(IconShape::Minus, widgets::IconPixels(40)), plus->sprite);
    iconArt = plus->sprite;
  }
  EXPECT_TRUE(panelArt.expired());
  EXPECT_TRUE(iconArt.expired());
}

}  // namespace
}  // namespace ml
