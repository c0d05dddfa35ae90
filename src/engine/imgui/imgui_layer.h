// Dear ImGui in the window: the SDL2 and OpenGL3 backends that libimgui-dev ships (compiled into
// its libimgui.a), the Gui:: panel calls drawn with it, and the developer inspector.
//
// Panels are developer tools, so ImGui is not started with the window: its context, font atlas and
// GL program (a couple of megabytes and some start-up time) are made on the first frame that shows
// something, that is the inspector is open or some component's panel is active. Until then every
// event belongs to the game and Gui:: calls go to the null backend. Once started it stays started.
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

  // Remembers the window and its GL context for when ImGui is first needed; starts nothing.
  void Attach(SDL_Window* window, void* glContext);
  // Passes an event to ImGui. True when ImGui takes it (the pointer or keyboard is on a panel);
  // always false before ImGui has started.
  bool ProcessEvent(const SDL_Event& event);
  // One frame of panels: every component's OnGUI, then the inspector when open. Starts ImGui first
  // when this is the first frame with something to show. `uiScale` = pixels per design unit.
  void Frame(Runtime& runtime, float uiScale, bool inspectorOpen);
  bool wantsMouse() const;
  bool wantsKeyboard() const;
  // A panel's text box is being typed into (the window keeps the system's text input on for it).
  bool wantsTextInput() const;
  // The inspector's close button was pressed in the last frame.
  bool inspectorClosed() const { return inspectorClosed_; }
  // ImGui is running (it has been needed at least once and started).
  bool started() const { return state_ == State::Running; }

 private:
  enum class State { Dormant, Running, Failed };
  // Makes the context, the SDL and GL backends and the font texture; false (and a logged error)
  // when the backends do not start, after which the panels stay off for this window.
  bool Start(std::string& error);

  std::unique_ptr<ImGuiGuiBackend> backend_;
  SDL_Window* window_ = nullptr;
  void* glContext_ = nullptr;
  State state_ = State::Dormant;
  float fontScale_ = 1.0f;
  bool inspectorClosed_ = false;
};

}  // namespace ml
