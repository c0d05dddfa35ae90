// See-through meshes in a real window: one whose material writes its depth hides its own
// triangles that lie behind ones drawn before them, and still lets what was drawn behind it show.
// Skipped where there is no display (the window tests start Xvfb).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"
#include "engine/window/window.h"
#include "platform/camera.h"
#include "platform/mesh.h"
#include "platform/render.h"
#include "unit/render/screenshot_dir.h"

namespace ml {
namespace {

// The red channel at the picture's centre.
int RedAtCentre(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return -1;
  SDL_Surface* p = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  const int red = static_cast<const Uint8*>(p->pixels)[(p->h / 2) * p->pitch + (p->w / 2) * 4];
  SDL_FreeSurface(p);
  return red;
}

// On black, two white slabs of one mesh, one behind the other across the middle of the view, at
// half alpha, unlit, the nearer one first in the mesh or last; optionally a red see-through slab
// of its own farther back.
struct Case {
  const char* name;
  bool writesDepth;
  bool nearerFirst;
  bool redBehind;
  int expectedRed;  // 0..255 at the centre
};

TEST(WindowSeeThrough, AMeshThatWritesItsDepthHidesItsFacesBehindTheOnesDrawnFirst) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  // White at alpha 0.5 over black: 128 once, 191 twice. The red slab (alpha 0.5, farther, drawn
  // first) makes the black behind 128 red, so once over it gives 191, twice 223.
  const Case cases[] = {
      {"no depth: both slabs", false, true, false, 191},
      {"depth, nearer first: the nearer slab alone", true, true, false, 128},
      {"depth, farther first: both slabs", true, false, false, 191},
      {"no depth over red: both slabs and the red", false, true, true, 223},
      {"depth, nearer first, over red: the red shows through", true, true, true, 191},
  };
  std::string error;
  auto window = Window::Open(WindowOptions{}, error);
  ASSERT_TRUE(window) << error;
  for (const Case& c : cases) {
    Runtime rt;
    GameObject* eye = CreateGameObject("Main Camera");
    eye->tag = "MainCamera";
    auto* camera = eye->AddComponent<Camera>();
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    eye->transform().SetPosition({0.0f, 0.0f, -5.0f});
    eye->transform().LookAt({0.0f, 0.0f, 0.0f});

    auto seeThrough = [](const char* name, const glm::vec4& colour, bool writesDepth) {
      MaterialPtr m = MakeMaterial(name, colour);
      m->emissive = true;
      m->emissionStrength = 0.0f;
      m->writesDepth = writesDepth;
      return m;
    };
    Mesh slabs = MeshBuilder::Box({3.0f, 3.0f, 0.1f});
    MeshBuilder::Append(slabs, MeshBuilder::Box({3.0f, 3.0f, 0.1f}),
                        MeshBuilder::Place({0.0f, 0.0f, c.nearerFirst ? 1.0f : -1.0f}));
    CreateGameObject("Slabs")->AddComponent<MeshRenderer>(MeshBuilder::Share(std::move(slabs)),
                                                          seeThrough("White", {1.0f, 1.0f, 1.0f, 0.5f}, c.writesDepth));
    if (c.redBehind) {
      GameObject* back = CreateGameObject("Red");
      back->transform().SetPosition({0.0f, 0.0f, 3.0f});
      back->AddComponent<MeshRenderer>(MeshBuilder::Share(MeshBuilder::Box({6.0f, 6.0f, 0.1f})),
                                       seeThrough("Red", {1.0f, 0.0f, 0.0f, 0.5f}, false));
    }
    for (int i = 0; i < 3; ++i) {
      window->PumpEvents();
      rt.Frame(0.02, [] { GetInputSystem().BeginFrame(0.02f); });
      window->Render(rt);
    }
    const std::string path = testing::ScreenshotDir() + "/see_through_" + std::to_string(&c - cases) + ".png";
    ASSERT_TRUE(window->SaveScreenshot(path));
    EXPECT_NEAR(RedAtCentre(path), c.expectedRed, 4) << c.name;
  }
}

}  // namespace
}  // namespace ml
