#include "engine/imgui/imgui_layer.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/imgui/imgui_gui_backend.h"
#include "engine/imgui/object_browser.h"
#include "engine/scene/runtime.h"

namespace ml {

ImGuiLayer::ImGuiLayer() : backend_(std::make_unique<ImGuiGuiBackend>()) {}

ImGuiLayer::~ImGuiLayer() {
  if (!ready_) return;
  SetGuiBackend(nullptr);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool ImGuiLayer::Init(SDL_Window* window, void* glContext, std::string& error) {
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
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init("#version 330")) {
    error = "the immediate-mode panels could not start";
    return false;
  }
  // Build the font texture now rather than on the first panel, then drop the atlas's CPU copies.
  ImGui_ImplOpenGL3_NewFrame();
  io.Fonts->ClearTexData();
  ready_ = true;
  SetGuiBackend(backend_.get());
  return true;
}

bool ImGuiLayer::ProcessEvent(const SDL_Event& event) {
  if (!ready_) return false;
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

bool ImGuiLayer::wantsMouse() const { return ready_ && ImGui::GetIO().WantCaptureMouse; }
bool ImGuiLayer::wantsKeyboard() const { return ready_ && ImGui::GetIO().WantCaptureKeyboard; }

void ImGuiLayer::Frame(Runtime& runtime, float uiScale, bool inspectorOpen) {
  if (!ready_) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  io.FontGlobalScale = fontScale_ * std::max(uiScale, 0.5f) * 1.0f;
  ImGui::NewFrame();
  backend_->BeginPass(uiScale);
  RunGuiPass(runtime);
  bool open = inspectorOpen;
  if (inspectorOpen) DrawInspector(runtime, &open);
  inspectorClosed_ = inspectorOpen && !open;
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace ml
