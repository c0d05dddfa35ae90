// Generated panel art is shared by the images that show the same look at the same time, and goes
// when the last of them does: a screen's megabytes of panels must not outlive its scene.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/runtime.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/screen_widgets.h"
#include "scenes/ui_builders.h"

namespace ml {
namespace {

TEST(SpriteSharing, ScreenPanelsShareTheirArtWhileShownAndFreeItWithTheScene) {
  std::weak_ptr<Sprite> art;
  {
    Runtime rt;
    Scene& scene = CurrentScene();
    GameObject* canvas = widgets::MakeCanvas(scene, "Canvas");
    const glm::vec4 colour{0.2f, 0.3f, 0.4f, 1.0f};
    Image* a = widgets::MakePanel(scene, canvas, "A", widgets::kLeft, {0, 0}, {600, 400}, colour, 24.0f);
    Image* b = widgets::MakePanel(scene, canvas, "B", widgets::kRight, {0, 0}, {600, 400}, colour, 24.0f);
    Image* other = widgets::MakePanel(scene, canvas, "C", widgets::kLeft, {0, 0}, {600, 400}, {1, 0, 0, 1}, 24.0f);
    ASSERT_TRUE(a->sprite && b->sprite && other->sprite);
    EXPECT_EQ(a->sprite, b->sprite);
    EXPECT_NE(a->sprite, other->sprite);
    art = a->sprite;
  }
  EXPECT_TRUE(art.expired()) << "the panel art outlived every image that showed it";
}

TEST(SpriteSharing, HelperPanelsAndIconsShareTheirArtWhileShownAndFreeItWithTheScene) {
  std::weak_ptr<Sprite> panelArt, iconArt;
  {
    Runtime rt;
    GameObject* canvas = ui::MakeCanvas(CurrentScene(), "Canvas", 0);
    GameObject* a = ui::MakePanel(canvas, "A", ui::kCentre, {0, 0}, {200, 80}, {1, 1, 1, 1}, 20.0f);
    GameObject* b = ui::MakePanel(canvas, "B", ui::kCentre, {0, 0}, {200, 80}, {0, 1, 0, 1}, 20.0f);
    // The helper draws its panels white and tints them, so both looks share one texture.
    EXPECT_EQ(a->GetComponent<Image>()->sprite, b->GetComponent<Image>()->sprite);
    panelArt = a->GetComponent<Image>()->sprite;
    std::shared_ptr<Sprite> icon = ui::IconSprite(IconShape::Plus);
    EXPECT_EQ(ui::IconSprite(IconShape::Plus), icon);
    iconArt = icon;
  }
  EXPECT_TRUE(panelArt.expired());
  EXPECT_TRUE(iconArt.expired());
}

}  // namespace
}  // namespace ml
