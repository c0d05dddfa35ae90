/*
 * Turns each Gui call into Dear ImGui calls for the current frame. BeginPass sets the scale and
 * restarts the window numbering, so it has to run before the panels do. Controls given a rectangle
 * are wrapped in Host and Unhost, while those without one go into the window that the panel opened
 * with Begin. Values are passed in and returned, and nothing about them is kept here.
 */
#include "engine/imgui/imgui_gui_backend.h"

#include <string>

#include <imgui.h>

namespace ml {
namespace {
constexpr ImGuiWindowFlags kHostFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoFocusOnAppearing |
                                        ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoNav;
// ImGui wants zero-terminated strings, which a string_view does not promise.
std::string Str(std::string_view s) { return std::string(s); }
}  // namespace

void ImGuiGuiBackend::BeginPass(float scale) {
  scale_ = scale;
  // Numbers restart each pass so that a control gets the same window id in every frame as long as
  // the order of calls stays the same. ImGui ties a drag in progress to that id.
  counter_ = 0;
}

void ImGuiGuiBackend::Host(const Gui::Rect& r, bool background) {
  ImGui::SetNextWindowPos(ImVec2(r.x * scale_, r.y * scale_));
  ImGui::SetNextWindowSize(ImVec2(r.width * scale_, r.height * scale_));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  // ImGui's default minimum size would enlarge small rectangles and cover their neighbours.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  if (!background) ImGui::SetNextWindowBgAlpha(0.0f);
  std::string id = "##gui" + std::to_string(counter_++);
  ImGui::Begin(id.c_str(), nullptr, kHostFlags);
}

void ImGuiGuiBackend::Unhost() {
  ImGui::End();
  // Must equal the number of PushStyleVar calls in Host.
  ImGui::PopStyleVar(3);
}

void ImGuiGuiBackend::Box(const Gui::Rect& r, std::string_view text) {
  // Drawn behind every panel window, so the controls placed on it stay on top and readable.
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  ImVec2 lo(r.x * scale_, r.y * scale_), hi((r.x + r.width) * scale_, (r.y + r.height) * scale_);
  list->AddRectFilled(lo, hi, IM_COL32(20, 22, 26, 170), 4.0f * scale_);
  if (!text.empty()) {
    std::string title = Str(text);
    ImVec2 size = ImGui::CalcTextSize(title.c_str());
    // Centres the title by its measured width: edges at 100 and 300 with a text 60 wide start it
    // at 170.
    list->AddText(ImVec2((lo.x + hi.x - size.x) * 0.5f, lo.y + 2), IM_COL32_WHITE, title.c_str());
  }
}

void ImGuiGuiBackend::Label(const Gui::Rect& r, std::string_view text, const glm::vec4& colour) {
  Host(r, false);
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  ImGui::TextColored(ImVec4(colour.r, colour.g, colour.b, colour.a), "%s", Str(text).c_str());
  Unhost();
}

float ImGuiGuiBackend::HorizontalSlider(const Gui::Rect& r, float value, float min, float max) {
  Host(r, false);
  ImGui::SetNextItemWidth(r.width * scale_);
  // The id can be the same for every slider because each sits in a window of its own.
  ImGui::SliderFloat("##s", &value, min, max, "%.3f");
  Unhost();
  return value;
}

bool ImGuiGuiBackend::Toggle(const Gui::Rect& r, bool value, std::string_view text) {
  Host(r, false);
  ImGui::Checkbox(Str(text).c_str(), &value);
  Unhost();
  return value;
}

bool ImGuiGuiBackend::Button(const Gui::Rect& r, std::string_view text) {
  Host(r, false);
  bool clicked = ImGui::Button(Str(text).c_str(), ImVec2(r.width * scale_, r.height * scale_));
  Unhost();
  return clicked;
}

bool ImGuiGuiBackend::Begin(std::string_view title, const Gui::Rect& initial, bool* open) {
  // Applies only when the window first appears, so the player can move and resize it afterwards.
  ImGui::SetNextWindowPos(ImVec2(initial.x * scale_, initial.y * scale_), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(initial.width * scale_, initial.height * scale_), ImGuiCond_FirstUseEver);
  // False means collapsed or clipped; ImGui still expects the matching End.
  return ImGui::Begin(Str(title).c_str(), open);
}

void ImGuiGuiBackend::End() { ImGui::End(); }
void ImGuiGuiBackend::Text(std::string_view text) { ImGui::TextUnformatted(Str(text).c_str()); }

float ImGuiGuiBackend::SliderFloat(std::string_view label, float value, float min, float max) {
  ImGui::SliderFloat(Str(label).c_str(), &value, min, max);
  return value;
}

int ImGuiGuiBackend::SliderInt(std::string_view label, int value, int min, int max) {
  ImGui::SliderInt(Str(label).c_str(), &value, min, max);
  return value;
}

bool ImGuiGuiBackend::Checkbox(std::string_view label, bool value) {
  ImGui::Checkbox(Str(label).c_str(), &value);
  return value;
}

// Inside a shared window the label is also the id, so two controls with the same label need a "##"
// suffix to stay apart.
bool ImGuiGuiBackend::ButtonText(std::string_view label) { return ImGui::Button(Str(label).c_str()); }
void ImGuiGuiBackend::Separator() { ImGui::Separator(); }
void ImGuiGuiBackend::SameLine() { ImGui::SameLine(); }
bool ImGuiGuiBackend::WantsInput() {
  ImGuiIO& io = ImGui::GetIO();
  return io.WantCaptureMouse || io.WantCaptureKeyboard;
}

}  // namespace ml
