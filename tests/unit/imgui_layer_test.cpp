// Dear ImGui starts with the first panel or the inspector, not with the window. Needs a display
// (a real GL context); skipped where there is none.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <imgui/imgui.h>  // the test binary has no ImGui include path; the package puts it here

#include <cstdlib>
#include <cstring>

#include "engine/imgui/gui_backend.h"
#include "engine/imgui/imgui_layer.h"
#include "engine/scene/runtime.h"
#include "platform/imgui_panel.h"

namespace ml {
namespace {

// Counts GUI passes and remembers whether its window opened, which shows if drawing reached the
// real ImGui or the null backend. The fixture makes a hidden window with an OpenGL 3.3 core
// context for the layer to attach to. The tests then run layer frames with and without a panel or
// the inspector, and check when ImGui starts and who gets the events.
class CountingPanel : public Component, public GuiDrawer {
  ML_COMPONENT(CountingPanel)
 public:
  int passes = 0;
  bool began = false;
  void OnGUI() override {
    ++passes;
    began = Gui::Begin("Counting", {10, 10, 200, 100});
    Gui::Text("hello");
    // End is called whatever Begin returned, as ImGui requires for its windows.
    Gui::End();
  }
};

class ImGuiLayerStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset and an empty DISPLAY both count as none. TearDown still runs after a skip, which is
    // why it tests the pointers.
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL reads these attributes when the window and context are created, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    window_ = SDL_CreateWindow("imgui", 0, 0, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    // The context goes before the window it was created for.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  static SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event starts zeroed and at most size - 1 bytes are copied, so the text stays terminated.
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    return e;
  }
  Runtime runtime_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

TEST_F(ImGuiLayerStart, DormantUntilAPanelShowsThenTakesEvents) {
  // Being local to the test, the layer is destroyed before TearDown deletes the context it uses.
  ImGuiLayer layer;
  layer.Attach(window_, context_);
  for (int i = 0; i < 3; ++i) layer.Frame(runtime_, 1.0f, false);
  EXPECT_FALSE(layer.started());
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr) << "nothing shown, nothing made";
  EXPECT_FALSE(layer.ProcessEvent(Text("a"))) << "the game gets every event before ImGui runs";
  EXPECT_FALSE(layer.wantsKeyboard());

  auto* panel = CreateGameObject("Panel")->AddComponent<CountingPanel>();
  layer.Frame(runtime_, 1.0f, false);
  ASSERT_TRUE(layer.started());
  EXPECT_EQ(panel->passes, 1) << "the first frame with a panel draws it";
  EXPECT_TRUE(panel->began) << "Gui:: calls reach ImGui, not the null backend";

  // Emptied first so that the single queued character can only come from the "b" event.
  ImGui::GetIO().InputQueueCharacters.resize(0);
  layer.ProcessEvent(Text("b"));
  EXPECT_EQ(ImGui::GetIO().InputQueueCharacters.Size, 1) << "events reach ImGui once it runs";

  panel->gameObject().SetActive(false);
  layer.Frame(runtime_, 1.0f, false);
  EXPECT_TRUE(layer.started()) << "it stays up, so a panel shown again does not stall";
}

TEST_F(ImGuiLayerStart, TheInspectorAloneStartsIt) {
  ImGuiLayer layer;
  layer.Attach(window_, context_);
  // An object without a GUI component must not start ImGui, so the next frame differs only in
  // asking for the inspector.
  CreateGameObject("Something");
  layer.Frame(runtime_, 1.0f, false);
  EXPECT_FALSE(layer.started());
  layer.Frame(runtime_, 1.0f, true);
  EXPECT_TRUE(layer.started());
  EXPECT_FALSE(layer.inspectorClosed());
}

TEST_F(ImGuiLayerStart, WithoutAWindowThePanelsStayOffAndTheGameGoesOn) {
  ImGuiLayer layer;  // never attached
  auto* panel = CreateGameObject("Panel")->AddComponent<CountingPanel>();
  for (int i = 0; i < 2; ++i) layer.Frame(runtime_, 1.0f, true);
  EXPECT_FALSE(layer.started());
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
  EXPECT_EQ(panel->passes, 0);
  EXPECT_FALSE(Gui::Begin("Counting", {0, 0, 10, 10})) << "the null backend still answers";
  EXPECT_FALSE(layer.ProcessEvent(Text("c")));
}

}  // namespace
}  // namespace ml
