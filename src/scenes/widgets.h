// The widget kit every screen is built with: the palette, canvases, panels, labels, icons,
// buttons, sliders, bars, dialogs with an animated card, and the screen sounds; the art they draw
// with is widget_art.h, what pressing them does is widget_binding.h (both come with this header).
//
// Positions and sizes are canvas design units (1280 x 720, origin top-left, y down). An element
// hangs from the point `anchor` of its parent and is centred on its position there. Every maker
// creates the element in its parent's scene and names it `name`: the automation and the fields of
// the screen's controllers find it by that name.
//
// A screen is a short file of these calls, its controller and its registration:
//
//   void BuildShop(Scene& scene) {
//     MakeScreenCamera(scene, colour::kBackdrop);
//     GameObject* canvas = MakeCanvas(scene, "Canvas");
//     const ScreenSounds sounds = MakeScreenSounds(scene);
//     auto* shop = scene.CreateObject("Shop")->AddComponent<Shop>();
//     Bind(MakeButton(canvas, "Buy", "BUY", kBottom, {0, -75}, {300, 90}), "Shop.Buy", sounds.click,
//          Call(shop, &Shop::Buy));
//     shop->Loading = &BuildLoadingPanel(canvas, "Loading")->gameObject();  // last: over all
//   }
//   ML_REGISTER_SCENE(ShopScene, "Shop", {BuildShop});
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "art/icons.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "platform/ui.h"
#include "scenes/widget_art.h"
#include "scenes/widget_binding.h"

namespace ml::widgets {

// The colours of every screen.
namespace colour {
inline constexpr glm::vec4 kBackdrop{0.07f, 0.10f, 0.09f, 1.0f};   // behind a screen's content
inline constexpr glm::vec4 kCover{0.07f, 0.10f, 0.09f, 0.97f};     // the loading panel over a screen
inline constexpr glm::vec4 kCard{0.16f, 0.20f, 0.17f, 0.97f};      // dialog cards, menu panels
inline constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};           // the shade behind a dialog
inline constexpr glm::vec4 kButton{0.91f, 0.55f, 0.13f, 1.0f};     // mud orange: the way forward
inline constexpr glm::vec4 kButtonAlt{0.30f, 0.45f, 0.32f, 1.0f};  // the other choices
inline constexpr glm::vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kTextDim{0.6f, 0.6f, 0.6f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.80f, 0.20f, 1.0f};    // titles, cash, stars
inline constexpr glm::vec4 kGlow{0.35f, 0.85f, 1.0f, 1.0f};    // the chosen one of a set
inline constexpr glm::vec4 kTrack{0.10f, 0.12f, 0.11f, 1.0f};  // the groove of sliders and bars
inline constexpr glm::vec4 kHandle{0.95f, 0.95f, 0.95f, 1.0f};
inline constexpr glm::vec4 kStarSlot{0.2f, 0.2f, 0.2f, 0.8f};  // a star not earned
inline constexpr glm::vec4 kFailureTitle{1.0f, 0.45f, 0.35f, 1.0f};
// Over the driving view, where the world must show through.
inline constexpr glm::vec4 kHudPanel{0.08f, 0.11f, 0.14f, 0.92f};
inline constexpr glm::vec4 kHudButton{0.10f, 0.13f, 0.16f, 0.8f};
inline constexpr glm::vec4 kControlFace{0.10f, 0.12f, 0.15f, 0.62f};  // the driving controls
inline constexpr glm::vec4 kControlRim{0.95f, 0.95f, 0.95f, 0.9f};
inline constexpr glm::vec4 kLife{0.93f, 0.25f, 0.3f, 1.0f};
inline constexpr glm::vec4 kWarning{0.9f, 0.16f, 0.12f, 1.0f};
inline constexpr glm::vec4 kSuccess{0.16f, 0.62f, 0.3f, 0.96f};  // end-of-level banners
inline constexpr glm::vec4 kFailure{0.72f, 0.14f, 0.12f, 0.96f};
}  // namespace colour

// Anchor points of the parent.
inline constexpr glm::vec2 kTopLeft{0.0f, 0.0f}, kTop{0.5f, 0.0f}, kTopRight{1.0f, 0.0f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1.0f, 0.5f};
inline constexpr glm::vec2 kBottomLeft{0.0f, 1.0f}, kBottom{0.5f, 1.0f}, kBottomRight{1.0f, 1.0f};

// Canvases. A screen builds its whole UI on one canvas, "Canvas", at CanvasLayer::Screen. Within
// a canvas what is built later draws over, and takes touches before, what was built earlier: a
// screen builds its content, then its dialogs, then the loading panel, last, which covers all
// of it while it is up. Only a canvas that must stay above whatever a screen builds (a notice over
// every screen) takes CanvasLayer::Overlay. The ads' own screens (a full-screen ad, the banner)
// take CanvasLayer::Ads, over everything the game draws, as an ad network's view covers a phone
// game's. Canvases sit on the UI object layer.
enum class CanvasLayer : int { Screen = 0, Overlay = 100, Ads = 200 };
GameObject* MakeCanvas(Scene& scene, const std::string& name, CanvasLayer layer = CanvasLayer::Screen);

// The screen's "Main Camera": it clears to `background` behind the UI (and shows the 3D world, if
// the screen has one).
Camera* MakeScreenCamera(Scene& scene, glm::vec4 background);

// An empty element.
GameObject* MakeRect(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
// An empty element filling its parent.
GameObject* MakeStretched(GameObject* parent, const std::string& name);
// A rounded panel of `colour`; it blocks touches to what lies under it.
Image* MakePanel(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                 glm::vec4 colour, float radius = 18.0f);
// A plain colour filling the parent; it blocks touches.
Image* MakeBackdrop(GameObject* parent, const std::string& name, glm::vec4 colour);
// A backdrop shading from `top` to `bottom`.
Image* MakeGradientBackdrop(GameObject* parent, const std::string& name, glm::vec4 top, glm::vec4 bottom);
Text* MakeLabel(GameObject* parent, const std::string& name, const std::string& text, glm::vec2 anchor, glm::vec2 pos,
                glm::vec2 size, int fontSize = 28, glm::vec4 colour = colour::kText,
                TextAnchor align = TextAnchor::MiddleCenter);
// An icon `size` units square; it lets touches through to what it sits on.
Image* MakeIcon(GameObject* parent, const std::string& name, IconShape shape, glm::vec2 anchor, glm::vec2 pos,
                float size, glm::vec4 colour = colour::kText);
// A rounded button with a caption (child 0, named "Caption").
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& caption, glm::vec2 anchor,
                   glm::vec2 pos, glm::vec2 size, glm::vec4 colour = colour::kButton, int fontSize = 30);
// A round button showing an icon (child 0, named "Icon").
Button* MakeIconButton(GameObject* parent, const std::string& name, IconShape shape, glm::vec2 anchor, glm::vec2 pos,
                       float size, glm::vec4 colour = colour::kButton);
// A horizontal slider with a track, a fill ("Fill Area/Fill") and a handle ("Handle Slide
// Area/Handle"); range and value set.
Slider* MakeSlider(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   float minValue, float maxValue, float value);
// A minus and a plus button either side of `slider` (a touch-friendly way to set it exactly), bound
// to `operation` with -1 and +1: each press moves the value a tenth of the range, firing its change.
void AddSliderSteps(Slider* slider, const std::string& operation, AudioSource* click);
// A bar that fills from the left over a darker track (`fillAmount` 0..1).
Image* MakeBar(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
               glm::vec4 colour);

// A dialog: a hidden full-screen shade named `name` (`root`) whose first child is the card
// ("Card"), the part the opening animation punches, with `title` (when given) at its top.
struct Dialog {
  GameObject* root = nullptr;
  GameObject* card = nullptr;
};
Dialog MakeDialog(GameObject* parent, const std::string& name, glm::vec2 cardSize, const std::string& title);

// The screen's two sounds: the click ("ClickSound") and the looping music ("GameMusic").
struct ScreenSounds {
  AudioSource* click = nullptr;
  AudioSource* music = nullptr;
};
ScreenSounds MakeScreenSounds(Scene& scene, bool withMusic = true);

}  // namespace ml::widgets
