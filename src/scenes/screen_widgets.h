// Building blocks of the menu screens, the result screen and the pause dialog: canvases, panels,
// labels, buttons that click, sliders, bars, dialogs with an animated card and the screen sounds
// (the loading panel is the shared one of loading_panel.h). Positions and sizes are canvas design units (1280 x 720,
// origin top-left). The UI art is drawn by code (rounded panels and icons), shared between scenes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "art/icons.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ml::widgets {

// Colours of the game's screens.
namespace colour {
inline constexpr glm::vec4 kBackdrop{0.07f, 0.10f, 0.09f, 1.0f};
inline constexpr glm::vec4 kCard{0.16f, 0.20f, 0.17f, 0.97f};
inline constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
inline constexpr glm::vec4 kButton{0.91f, 0.55f, 0.13f, 1.0f};  // mud orange
inline constexpr glm::vec4 kButtonAlt{0.30f, 0.45f, 0.32f, 1.0f};
inline constexpr glm::vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kTextDim{0.6f, 0.6f, 0.6f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.80f, 0.20f, 1.0f};
inline constexpr glm::vec4 kGlow{0.35f, 0.85f, 1.0f, 1.0f};
}  // namespace colour

// Anchor points of the parent.
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kTopLeft{0.0f, 0.0f};
inline constexpr glm::vec2 kTop{0.5f, 0.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 0.0f};
inline constexpr glm::vec2 kBottom{0.5f, 1.0f};
inline constexpr glm::vec2 kBottomLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kBottomRight{1.0f, 1.0f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f};
inline constexpr glm::vec2 kRight{1.0f, 0.5f};

// The screen's "Main Camera": it clears to `background` behind the UI (and shows the 3D world, if
// the screen has one).
Camera* MakeScreenCamera(Scene& scene, glm::vec4 background);
GameObject* MakeCanvas(Scene& scene, const std::string& name, int sortingOrder = 0);
// An empty element placed at `anchor` of its parent.
GameObject* MakeRect(Scene& scene, GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size);
// An element filling its parent.
GameObject* MakeStretched(Scene& scene, GameObject* parent, const std::string& name);
// A rounded panel of `colour`; it blocks touches to what lies under it.
Image* MakePanel(Scene& scene, GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size, glm::vec4 colour, float radius = 18.0f);
// A full-screen plain colour that blocks touches.
Image* MakeBackdrop(Scene& scene, GameObject* parent, const std::string& name, glm::vec4 colour);
Text* MakeLabel(Scene& scene, GameObject* parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                glm::vec2 pos, glm::vec2 size, int fontSize = 28, glm::vec4 colour = colour::kText,
                TextAnchor align = TextAnchor::MiddleCenter);
// An icon image drawn by code.
Image* MakeIcon(Scene& scene, GameObject* parent, const std::string& name, IconShape shape, glm::vec2 anchor,
                glm::vec2 pos, float size, glm::vec4 colour = colour::kText);
// A rounded button with a caption (child 0, named "Caption").
Button* MakeButton(Scene& scene, GameObject* parent, const std::string& name, const std::string& caption,
                   glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 colour = colour::kButton,
                   int fontSize = 30);
// A round button showing an icon.
Button* MakeIconButton(Scene& scene, GameObject* parent, const std::string& name, IconShape shape, glm::vec2 anchor,
                       glm::vec2 pos, float size, glm::vec4 colour = colour::kButton);
// A horizontal slider with a track, a fill and a handle; range and value set.
Slider* MakeSlider(Scene& scene, GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size, float minValue, float maxValue, float value);
// A minus and a plus button either side of `slider` (a touch-friendly way to set it exactly), bound
// to `operation` with -1 and +1: each press moves the value a tenth of the range, firing its change.
void AddSliderSteps(Scene& scene, Slider* slider, const std::string& operation, AudioSource* click);
// A bar that fills from the left over a darker track (`fillAmount` 0..1).
Image* MakeBar(Scene& scene, GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
               glm::vec2 size, glm::vec4 colour);

// A dialog: a hidden full-screen dimmer named `name` whose first child is the card ("Card"), the
// part the opening animation punches. Returns the root; `card` receives the card.
GameObject* MakeDialog(Scene& scene, GameObject* parent, const std::string& name, glm::vec2 cardSize,
                       const std::string& title, GameObject** card);

// Binds a button to an operation; pressing it plays `click` (when given) and runs `action`.
void Bind(Button* button, const std::string& operation, AudioSource* click, std::function<void()> action);
void Bind(Button* button, const std::string& operation, int argument, AudioSource* click,
          std::function<void(int)> action);
void BindSlider(Slider* slider, const std::string& operation, std::function<void()> action);

// The screen's two sounds: a click and the looping music, with the clips made by the engine.
struct ScreenSounds {
  AudioSource* click = nullptr;
  AudioSource* music = nullptr;
};
ScreenSounds MakeScreenSounds(Scene& scene, bool withMusic = true);

}  // namespace ml::widgets
