// Engine side of the immediate-mode panels: the backend that Gui:: calls go to, and the pass that
// calls every panel's OnGUI. Without a window the null backend answers (draws nothing, returns the
// values it was given); the window installs the Dear ImGui backend. Tests can install their own to
// play a player moving a slider.
#pragma once

#include <string_view>

#include "platform/imgui_panel.h"

namespace ml {

class Runtime;

class GuiBackend {
 public:
  virtual ~GuiBackend() = default;
  virtual void Box(const Gui::Rect& r, std::string_view text) {}
  virtual void Label(const Gui::Rect& r, std::string_view text, const glm::vec4& colour) {}
  virtual float HorizontalSlider(const Gui::Rect& r, float value, float min, float max) { return value; }
  virtual bool Toggle(const Gui::Rect& r, bool value, std::string_view text) { return value; }
  virtual bool Button(const Gui::Rect& r, std::string_view text) { return false; }
  virtual bool Begin(std::string_view title, const Gui::Rect& initial, bool* open) { return false; }
  virtual void End() {}
  virtual void Text(std::string_view text) {}
  virtual float SliderFloat(std::string_view label, float value, float min, float max) { return value; }
  virtual int SliderInt(std::string_view label, int value, int min, int max) { return value; }
  virtual bool Checkbox(std::string_view label, bool value) { return value; }
  virtual bool ButtonText(std::string_view label) { return false; }
  virtual void Separator() {}
  virtual void SameLine() {}
  virtual bool WantsInput() { return false; }
};

// Installs `backend` (nullptr restores the null one); the caller keeps it alive while installed.
void SetGuiBackend(GuiBackend* backend);
GuiBackend& CurrentGuiBackend();

// Calls OnGUI of every enabled GuiDrawer component on an active object of the runtime's scenes,
// with `changed` reset before each component's panel. Returns how many panels ran.
int RunGuiPass(Runtime& runtime);
// Whether RunGuiPass would call any OnGUI now.
bool HasGuiPanels(Runtime& runtime);

}  // namespace ml
