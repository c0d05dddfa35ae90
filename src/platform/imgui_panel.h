// Mudlark platform seam: immediate-mode panels (developer and tuning panels).
//
// A component that draws a panel also derives from `GuiDrawer` and writes its panel in OnGUI():
//
//   class Tuner : public Component, public GuiDrawer {
//     void OnGUI() override {
//       Gui::Box({0, 0, 250, 270});
//       Gui::Label({10, 10, 120, 20}, "Suspension width");
//       width = Gui::HorizontalSlider({130, 10, 100, 20}, width, 0.05f, 0.3f);
//       if (Gui::changed()) Relayout();
//     }
//   };
//
// OnGUI runs once per drawn frame, after the UI, for every enabled GuiDrawer component on an active
// object whose WantsGui() is true (a component that only sometimes shows a panel, such as a tuning
// panel behind a switch, answers false meanwhile, so the panels' library is not started for it). Controls return the
// (possibly edited) value every time; a control that the player changed in this pass sets `Gui::changed()` until
// `Gui::SetChanged(false)` or the next pass. Rectangles are in pixels of the 1280 x 720 design screen, origin top-left,
// y down; the window scales them with the rest of the UI.
//
// Besides absolute rectangles there are auto-laid-out windows (Begin/End) for debug panels.
// Without a window (headless) every call draws nothing and returns the value it was given, false
// for buttons and Begin.
#pragma once

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace ml {

// Implemented by components that draw an immediate-mode panel.
class GuiDrawer {
 public:
  virtual ~GuiDrawer() = default;
  virtual void OnGUI() = 0;
  // Whether the panel is to be drawn now.
  virtual bool WantsGui() const { return true; }
};

namespace Gui {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

// ---- absolute placement ----
void Box(const Rect& r, std::string_view text = {});
void Label(const Rect& r, std::string_view text, const glm::vec4& colour = glm::vec4(1.0f));
float HorizontalSlider(const Rect& r, float value, float min, float max);
bool Toggle(const Rect& r, bool value, std::string_view text);
bool Button(const Rect& r, std::string_view text);

// ---- laid-out windows ----
// Returns true when the window's contents should be written; always call End() after Begin().
bool Begin(std::string_view title, const Rect& initial, bool* open = nullptr);
void End();
void Text(std::string_view text);
float SliderFloat(std::string_view label, float value, float min, float max);
int SliderInt(std::string_view label, int value, int min, int max);
bool Checkbox(std::string_view label, bool value);
bool ButtonText(std::string_view label);  // a laid-out button; true on the click
void Separator();
void SameLine();

// Whether any control changed its value in this pass.
bool changed();
void SetChanged(bool value);

// Whether a panel has the pointer or keyboard this frame (game input under it is ignored).
bool WantsInput();

}  // namespace Gui
}  // namespace ml
