// Dear ImGui in the window: the SDL2 and OpenGL3 backends that libimgui-dev ships (compiled into
// its libimgui.a), the Gui:: panel calls drawn with it, and the developer inspector.
#pragma once

#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace ml {

class Runtime;
class ImGuiGuiBackend;

class ImGuiLayer {
 public:
  ImGuiLayer();
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  bool Init(SDL_Window* window, void* glContext, std::string& error);
  // Passes an event to ImGui. True when ImGui takes it (the pointer or keyboard is on a panel).
  bool ProcessEvent(const SDL_Event& event);
  // One frame of panels: every component's OnGUI, then the inspector when open.
  // `uiScale` = pixels per design unit.
  void Frame(Runtime& runtime, float uiScale, bool inspectorOpen);
  bool wantsMouse() const;
  bool wantsKeyboard() const;
  // The inspector's close button was pressed in the last frame.
  bool inspectorClosed() const { return inspectorClosed_; }

 private:
  std::unique_ptr<ImGuiGuiBackend> backend_;
  bool ready_ = false;
  float fontScale_ = 1.0f;
  bool inspectorClosed_ = false;
};

}  // namespace ml
