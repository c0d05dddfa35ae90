// Gui:: panel calls drawn with Dear ImGui. Absolute-rectangle calls (Box, Label, slider, toggle,
// button at a rectangle of the design screen) each get a small borderless ImGui window at that
// place, so a panel sits where its code says and the rest of the screen keeps its input.
#pragma once

#include "engine/imgui/gui_backend.h"

namespace ml {

class ImGuiGuiBackend : public GuiBackend {
 public:
  // Starts a pass: `scale` pixels per design unit.
  void BeginPass(float scale);
  void Box(const Gui::Rect& r, std::string_view text) override;
  void Label(const Gui::Rect& r, std::string_view text, const glm::vec4& colour) override;
  float HorizontalSlider(const Gui::Rect& r, float value, float min, float max) override;
  bool Toggle(const Gui::Rect& r, bool value, std::string_view text) override;
  bool Button(const Gui::Rect& r, std::string_view text) override;
  bool Begin(std::string_view title, const Gui::Rect& initial, bool* open) override;
  void End() override;
  void Text(std::string_view text) override;
  float SliderFloat(std::string_view label, float value, float min, float max) override;
  int SliderInt(std::string_view label, int value, int min, int max) override;
  bool Checkbox(std::string_view label, bool value) override;
  bool ButtonText(std::string_view label) override;
  void Separator() override;
  void SameLine() override;
  bool WantsInput() override;

 private:
  // Opens the borderless host window for one absolute control; returns false when it is clipped.
  void Host(const Gui::Rect& r, bool background);
  void Unhost();
  float scale_ = 1.0f;
  int counter_ = 0;
};

}  // namespace ml
