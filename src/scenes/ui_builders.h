// Small helpers for building screens out of UI-model widgets from code: a canvas, panels, labels,
// icons and buttons drawn with generated art. Positions and sizes are canvas design units
// (1280 x 720, origin top-left, y down); `anchor` is the point of the parent the element hangs
// from, and the element is centred on its position unless a pivot is given.
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "art/icons.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ml::ui {

// Anchor points of a parent rectangle.
inline constexpr glm::vec2 kTopLeft{0.0f, 0.0f}, kTop{0.5f, 0.0f}, kTopRight{1.0f, 0.0f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1.0f, 0.5f};
inline constexpr glm::vec2 kBottomLeft{0.0f, 1.0f}, kBottom{0.5f, 1.0f}, kBottomRight{1.0f, 1.0f};

// Colours of the game's UI.
inline constexpr glm::vec4 kPanelColour{0.08f, 0.11f, 0.14f, 0.92f};
inline constexpr glm::vec4 kButtonColour{0.95f, 0.62f, 0.12f, 1.0f};
inline constexpr glm::vec4 kDimColour{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr glm::vec4 kTextColour{1.0f, 1.0f, 1.0f, 1.0f};

GameObject* MakeCanvas(Scene& scene, const std::string& name, int sortingOrder = 0);
// An empty element that fills its parent.
GameObject* MakeGroup(GameObject* parent, const std::string& name);
// A fixed-size element hanging from `anchor`.
GameObject* MakeRect(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                     glm::vec2 pivot = {0.5f, 0.5f});
// A rounded panel of one colour (it blocks touches to what lies under it).
GameObject* MakePanel(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                      glm::vec4 colour = kPanelColour, float radius = 18.0f);
// A full-screen shade that blocks the screen behind a dialog.
GameObject* MakeShade(GameObject* parent, const std::string& name, glm::vec4 colour = kDimColour);
Text* MakeLabel(GameObject* parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                glm::vec2 position, glm::vec2 size, int fontSize = 28, TextAnchor alignment = TextAnchor::MiddleCenter);
Image* MakeIcon(GameObject* parent, const std::string& name, IconShape shape, glm::vec2 anchor, glm::vec2 position,
                glm::vec2 size, glm::vec4 colour = kTextColour);
// A rounded button with a caption (empty: none) and an optional icon.
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& caption, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, glm::vec4 colour = kButtonColour);
Button* MakeIconButton(GameObject* parent, const std::string& name, IconShape shape, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, glm::vec4 colour = kButtonColour);
Slider* MakeSlider(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

// Rounded-rectangle art for a Sliced image of any size, shared per radius and colour.
std::shared_ptr<Sprite> RoundedSprite(glm::vec4 colour, float radius);
std::shared_ptr<Sprite> IconSprite(IconShape shape);

}  // namespace ml::ui
