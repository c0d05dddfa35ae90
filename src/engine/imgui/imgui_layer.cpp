/*
 * Runs Dear ImGui on top of the SDL window and starts it only when a frame first has something to
 * show. Attach stores the window, and Frame then moves the state from Dormant to Running, or to
 * Failed for good. While running, ProcessEvent feeds input in between frames, and Frame draws the
 * game's panels and the inspector in a single ImGui frame.
 */
#include "engine/imgui/imgui_layer.h"

#include <chrono>

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/imgui/imgui_gui_backend.h"
#include "engine/imgui/object_browser.h"
#include "engine/scene/runtime.h"
#include "platform/log.h"

namespace ml {

ImGuiLayer::ImGuiLayer() : backend_(std::make_unique<ImGuiGuiBackend>()) {}

ImGuiLayer::~ImGuiLayer() {
  if (state_ != State::Running) return;
  // Comes first, so Gui calls no longer point at backend_, which is destroyed with this object. A
  // failed Start has already cleaned up, so only Running has anything to undo; the OpenGL context
  // must still exist here.
  SetGuiBackend(nullptr);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void ImGuiLayer::Attach(SDL_Window* window, void* glContext) {
  window_ = window;
  glContext_ = glContext;
}

bool ImGuiLayer::Start(std::string& error) {
  if (!window_) {
    error = "no window to draw them in";
    return false;
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // panel positions are not worth a file in the player's folder
  ImGui::StyleColorsDark();
  ImGui::GetStyle().WindowRounding = 6.0f;
  ImGui::GetStyle().FrameRounding = 4.0f;
  ImFontConfig config;
  config.OversampleH = 2;
  // Baked at 2x so the panels stay crisp when the window is scaled up; drawn at half size.
  fontScale_ = 0.5f;
  if (!io.Fonts->AddFontFromFileTTF("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 30.0f, &config))
    io.Fonts->AddFontDefault();
  // From here each failure undoes the finished steps in reverse order, so Frame can give up
  // without leaving a context behind.
  if (!ImGui_ImplSDL2_InitForOpenGL(window_, glContext_)) {
    ImGui::DestroyContext();
    error = "the SDL side of the panels did not start";
    return false;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330")) {
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    error = "the OpenGL side of the panels did not start";
    return false;
  }
  // Build the font texture now, then drop what the atlas keeps on the CPU once it is on the GPU:
  // the texels and the TTF file's bytes (nothing is baked again later).
  ImGui_ImplOpenGL3_NewFrame();
  io.Fonts->ClearTexData();
  io.Fonts->ClearInputData();
  SetGuiBackend(backend_.get());
  return true;
}

bool ImGuiLayer::ProcessEvent(const SDL_Event& event) {
  if (state_ != State::Running) return false;
  // ImGui sees every event, even those the game also gets; the result only says whether the game
  // should leave this one alone.
  ImGui_ImplSDL2_ProcessEvent(&event);
  ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEMOTION: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
  }
}

// The started test comes first because GetIO needs an existing context.
bool ImGuiLayer::wantsMouse() const { return started() && ImGui::GetIO().WantCaptureMouse; }
bool ImGuiLayer::wantsKeyboard() const { return started() && ImGui::GetIO().WantCaptureKeyboard; }
bool ImGuiLayer::wantsTextInput() const { return started() && ImGui::GetIO().WantTextInput; }

void ImGuiLayer::Frame(Runtime& runtime, float uiScale, bool inspectorOpen) {
  inspectorClosed_ = false;
  if (state_ == State::Failed) return;
  if (state_ == State::Dormant) {
    // Without an inspector or a panel nothing is set up, and the check is repeated next frame.
    if (!inspectorOpen && !HasGuiPanels(runtime)) return;
    auto began = std::chrono::steady_clock::now();
    std::string error;
    if (!Start(error)) {
      state_ = State::Failed;
      Log::Error("Panels: the immediate-mode panels could not start (" + error + "); they stay off");
      return;
    }
    state_ = State::Running;
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    Log::Info("Panels: Dear ImGui started on first use (" + std::to_string(static_cast<int>(ms)) + " ms)");
  }
  // Both platform layers go before ImGui::NewFrame, which reads the display size and input they
  // supply.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The font is baked at 30 pixels, so scale 1 draws it at 15 and scale 2 at 30. Below 0.5 the
  // text stops shrinking to stay readable.
  io.FontGlobalScale = fontScale_ * std::max(uiScale, 0.5f);
  ImGui::NewFrame();
  backend_->BeginPass(uiScale);
  RunGuiPass(runtime);
  bool open = inspectorOpen;
  if (inspectorOpen) DrawInspector(runtime, &open);
  // True just for the frame in which an open inspector was closed, so the caller can update its
  // own switch.
  inspectorClosed_ = inspectorOpen && !open;
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace ml
