// The window draws the render test scene: a real GL context on the display given by DISPLAY
// (the window tests start Xvfb); skipped where there is no display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/command_line.h"
#include "app/engine_host.h"
#include "art/glass_cracks.h"
#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "platform/imgui_panel.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene_loading.h"
#include "unit/render/screenshot_dir.h"

namespace ml {
namespace {

struct Rgb {
  int r, g, b;
};

class Picture {
 public:
  explicit Picture(const std::string& path) : surface_(IMG_Load(path.c_str())) {
    if (surface_) {
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(surface_);
      surface_ = rgba;
    }
  }
  ~Picture() {
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  Rgb At(int x, int y) const {
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  // Average colour of a rectangle given in shares of the picture.
  Rgb Mean(float x0, float y0, float x1, float y1) const {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = int(y0 * height()); y < int(y1 * height()); ++y)
      for (int x = int(x0 * width()); x < int(x1 * width()); ++x) {
        Rgb c = At(x, y);
        r += c.r, g += c.g, b += c.b, ++n;
      }
    return n ? Rgb{int(r / n), int(g / n), int(b / n)} : Rgb{0, 0, 0};
  }

 private:
  SDL_Surface* surface_;
};

class WindowRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    window_ = Window::Open(WindowOptions{}, error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(runtime_.LoadSceneNow("RenderTest"));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      window_->PumpEvents();
      runtime_.Frame(1.0 / 60.0, [] { GetInputSystem().BeginFrame(1.0f / 60.0f); });
      window_->Render(runtime_);
    }
  }
  Runtime runtime_;
  std::unique_ptr<Window> window_;
};

TEST_F(WindowRender, EachQualityLevelShowsSkyGroundAndVehicle) {
  std::string dir = testing::ScreenshotDir();
  for (int level = 0; level < 3; ++level) {
    QualitySettings::SetQualityLevel(level);
    Frames(20);
    std::string path = dir + "/quality_" + std::to_string(level) + ".png";
    ASSERT_TRUE(window_->SaveScreenshot(path));
    Picture pic(path);
    ASSERT_TRUE(pic.ok()) << path;
    EXPECT_EQ(pic.width(), window_->drawableSize().x);
    Rgb sky = pic.Mean(0.3f, 0.0f, 0.7f, 0.08f);
    EXPECT_GT(sky.b, sky.r) << "sky at the top is blue at level " << level;
    Rgb ground = pic.Mean(0.0f, 0.55f, 0.2f, 0.65f);
    EXPECT_GT(ground.g + ground.r, ground.b * 2) << "ground (not sky) in the lower half at level " << level;
    Rgb car = pic.Mean(0.47f, 0.50f, 0.53f, 0.56f);
    EXPECT_GT(car.r, car.g + 40) << "the red vehicle near the centre at level " << level;
  }
}

// Leaving High lets go of what only High draws with (the sun's shadow map and its program, the
// water's ripples, the edge smoothing's copy of the view); coming back builds them again, and the
// picture is the one High drew before. The scene's clock stands still between the pictures.
TEST_F(WindowRender, HighDrawsTheSamePictureAfterARoundTripThroughLow) {
  std::string dir = testing::ScreenshotDir();
  auto still = [&](int level, const std::string& name) {
    QualitySettings::SetQualityLevel(level);
    for (int i = 0; i < 3; ++i) window_->Render(runtime_);
    std::string path = dir + "/round_trip_" + name + ".png";
    EXPECT_TRUE(window_->SaveScreenshot(path));
    return path;
  };
  QualitySettings::SetQualityLevel(2);
  Frames(20);
  Picture before(still(2, "high_before")), low(still(0, "low")), after(still(2, "high_after"));
  ASSERT_TRUE(before.ok() && low.ok() && after.ok());
  auto differing = [&](const Picture& a, const Picture& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        Rgb p = a.At(x, y), q = b.At(x, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 6) ++n;
      }
    return n;
  };
  const int pixels = before.width() * before.height();
  EXPECT_GT(differing(before, low), pixels / 50) << "Low draws a picture of its own";
  EXPECT_LT(differing(before, after), pixels / 1000) << "High after Low draws what it drew before";
  QualitySettings::SetQualityLevel(0);
}

// The broken-glass overlay draws its cracks over the 3D view while its object is shown.
TEST_F(WindowRender, BrokenGlassShowsWhileItsObjectIsActive) {
  GameObject* glass = CreateGameObject("Glass");
  glass->AddComponent<ScreenOverlay>()->lines = GlassCracks(7);
  glass->SetActive(false);
  Frames(3);
  std::string dir = testing::ScreenshotDir();
  ASSERT_TRUE(window_->SaveScreenshot(dir + "/glass_off.png"));
  glass->SetActive(true);
  Frames(3);
  ASSERT_TRUE(window_->SaveScreenshot(dir + "/glass_on.png"));
  Picture off(dir + "/glass_off.png"), on(dir + "/glass_on.png");
  ASSERT_TRUE(off.ok() && on.ok());
  int changed = 0, total = 0;
  for (int y = 0; y < off.height(); y += 4)
    for (int x = 0; x < off.width(); x += 4, ++total) {
      Rgb a = off.At(x, y), b = on.At(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40) ++changed;
    }
  EXPECT_GT(changed, total / 200) << "cracks are drawn";
  EXPECT_LT(changed, total / 3) << "the view stays visible through them";
}

// An opaque colour over the whole screen (a full-screen video's black) hides what lies under it
// (which is then not drawn at all) and nothing above it; one that leaves a strip free hides only
// what it covers.
TEST_F(WindowRender, AFullScreenColourHidesWhatIsUnderItAndNothingElse) {
  GameObject* canvas = CreateGameObject("Canvas");
  canvas->AddComponent<RectTransform>()->Stretch();
  canvas->AddComponent<Canvas>();
  GameObject* black = CreateGameObject("Black", canvas);
  auto* blackRect = black->AddComponent<RectTransform>();
  blackRect->Stretch();
  black->AddComponent<Image>()->color = {0, 0, 0, 1};
  GameObject* picture = CreateGameObject("Picture", black);
  auto* pictureRect = picture->AddComponent<RectTransform>();
  pictureRect->anchorMin = {0.0f, 0.0f};
  pictureRect->anchorMax = {0.5f, 1.0f};
  pictureRect->sizeDelta = {0, 0};
  picture->AddComponent<RawImage>()->texture = SolidTexture(4, 4, {1, 0, 0, 1});
  std::string dir = testing::ScreenshotDir();
  Frames(3);
  ASSERT_TRUE(window_->SaveScreenshot(dir + "/cover_whole.png"));
  blackRect->sizeDelta = {0, -80};  // 40 units of the 3D view free at the top and the bottom
  Frames(3);
  ASSERT_TRUE(window_->SaveScreenshot(dir + "/cover_part.png"));
  Picture whole(dir + "/cover_whole.png"), part(dir + "/cover_part.png");
  ASSERT_TRUE(whole.ok() && part.ok());
  Rgb left = whole.Mean(0.1f, 0.3f, 0.4f, 0.7f), right = whole.Mean(0.6f, 0.0f, 0.9f, 0.05f);
  EXPECT_GT(left.r, 200) << "the picture over the cover";
  EXPECT_LT(left.g + left.b, 40);
  EXPECT_LT(right.r + right.g + right.b, 20) << "the sky under the cover is hidden";
  Rgb sky = part.Mean(0.6f, 0.0f, 0.9f, 0.03f);
  EXPECT_GT(sky.b, sky.r) << "where the black leaves the view free, the sky shows";
}

// A component's panel and the F1 inspector both reach the screen through Dear ImGui.
class TuningPanel : public Component, public GuiDrawer {
  ML_COMPONENT(TuningPanel)
 public:
  float value = 0.2f;
  int passes = 0;
  void OnGUI() override {
    ++passes;
    Gui::Box({0, 0, 250, 270});
    Gui::Label({10, 10, 120, 20}, "Suspension width");
    value = Gui::HorizontalSlider({130, 10, 100, 20}, value, 0.05f, 0.3f);
  }
};

TEST_F(WindowRender, PanelsAndTheInspectorDrawOverTheGame) {
  Frames(3);
  std::string dir = testing::ScreenshotDir();
  ASSERT_TRUE(window_->SaveScreenshot(dir + "/no_panels.png"));
  auto* panel = CreateGameObject("Tuner")->AddComponent<TuningPanel>();
  window_->SetInspectorOpen(true);
  Frames(3);
  EXPECT_GE(panel->passes, 3);
  EXPECT_FLOAT_EQ(panel->value, 0.2f);  // nobody touched the slider
  ASSERT_TRUE(window_->SaveScreenshot(dir + "/panels.png"));
  Picture before(dir + "/no_panels.png"), after(dir + "/panels.png");
  ASSERT_TRUE(before.ok() && after.ok());
  // The tuning box darkens the top-left corner; the inspector window covers the middle left.
  Rgb a = before.Mean(0.005f, 0.005f, 0.18f, 0.3f), b = after.Mean(0.005f, 0.005f, 0.18f, 0.3f);
  EXPECT_LT(b.r + b.g + b.b, a.r + a.g + a.b - 60);
  Rgb c = before.Mean(0.1f, 0.4f, 0.4f, 0.6f), d = after.Mean(0.1f, 0.4f, 0.4f, 0.6f);
  EXPECT_GT(std::abs(c.g - d.g) + std::abs(c.b - d.b), 30);
}

// F11 on a display without a window manager (the test's Xvfb has none): the window itself grows
// over the whole display, so the picture fills it instead of being cropped to the old window,
// and leaving fullscreen gives the window its size back.
TEST_F(WindowRender, FullscreenFillsTheDisplayAndLeavesItAgain) {
  window_.reset();
  WindowOptions small;
  small.width = 800;
  small.height = 450;
  std::string error;
  window_ = Window::Open(small, error);
  ASSERT_TRUE(window_) << error;
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  ASSERT_GT(display.w, small.width) << "the display must be larger than the window";
  Frames(3);
  window_->SetFullscreen(true);
  // The X server resizes the window when it gets to it, and the GL drawable follows a swap or two
  // later: on a busy machine that takes more than a few frames.
  for (int i = 0; i < 300 && window_->drawableSize() != glm::ivec2(display.w, display.h); ++i) Frames(1);
  EXPECT_EQ(window_->drawableSize(), glm::ivec2(display.w, display.h));
  // The X server and the GL drawable follow in their own time on a loaded machine: look again
  // for up to about 5 s of wall time before calling the picture cropped.
  const std::string path = testing::ScreenshotDir() + "/fullscreen.png";
  Rgb sky{}, ground{};
  for (int attempt = 0; attempt < 100; ++attempt) {
    Frames(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 10 ? 0 : 50));  // the X server's turn
    ASSERT_TRUE(window_->SaveScreenshot(path));
    Picture pic(path);
    ASSERT_TRUE(pic.ok());
    // Sky in the top right and ground in the bottom right, where the old window did not reach.
    sky = pic.Mean(0.7f, 0.0f, 1.0f, 0.08f);
    ground = pic.Mean(0.7f, 0.66f, 0.8f, 0.7f);
    if (sky.r + sky.g + sky.b > 300 && ground.g > 60) break;
  }
  EXPECT_GT(sky.r + sky.g + sky.b, 300) << "the top right is black: cropped";
  EXPECT_GT(ground.g, 60) << "the bottom right is black: cropped";
  window_->SetFullscreen(false);
  for (int i = 0; i < 300 && window_->drawableSize() != glm::ivec2(small.width, small.height); ++i) Frames(1);
  EXPECT_EQ(window_->drawableSize(), glm::ivec2(small.width, small.height));
}

// A window that outlives the game it drew (a bench going from level to level, a tool) draws
// the next one without reaching back into the first.
TEST_F(WindowRender, AWindowDrawsTheNextGameAfterTheFirstHasGone) {
  {
    Runtime first;
    ASSERT_TRUE(first.LoadSceneNow("RenderTest"));
    window_->Render(first);
  }
  Frames(2);
  const std::string path = testing::ScreenshotDir() + "/next_game.png";
  ASSERT_TRUE(window_->SaveScreenshot(path));
  EXPECT_TRUE(Picture(path).ok());
}

// The real gameplay scene of level 1 with the first vehicle, as `mudlark --level 1 --vehicle 0`
// starts it: the objective dialog first, then the level at each quality level with the driving
// controls on screen where the UI model places them.
TEST(WindowGameplay, LevelOneAtEachQualityLevel) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  app::Options options;
  options.level = 1;
  options.vehicle = 0;
  options.dataDir =
      (std::filesystem::temp_directory_path() / ("mudlark-window-gameplay-" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(options.dataDir);
  app::EngineHost host(options);
  Prefs().SetInt("Tutorial", 1);  // the tutorial overlay was closed once before
  std::string error;
  auto window = Window::Open(WindowOptions{}, error);
  ASSERT_TRUE(window) << error;
  host.LoadFirstScene(options);
  Runtime& rt = host.runtime();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      window->PumpEvents();
      rt.Frame(0.02, [] { GetInputSystem().BeginFrame(0.02f); });
      window->Render(rt);
    }
  };
  frames(60);
  ASSERT_EQ(SceneManager::ActiveSceneName(), "GamePlay");
  std::string dir = testing::ScreenshotDir();
  ASSERT_TRUE(window->SaveScreenshot(dir + "/gameplay_objective.png"));
  ASSERT_TRUE(ui::Click("GameManager.ObjectiveOk").ok);
  for (int level = 0; level < 3; ++level) {
    QualitySettings::SetQualityLevel(level);
    frames(40);
    std::string path = dir + "/gameplay_quality_" + std::to_string(level) + ".png";
    ASSERT_TRUE(window->SaveScreenshot(path));
    Picture pic(path);
    ASSERT_TRUE(pic.ok());
    Rgb sky = pic.Mean(0.3f, 0.0f, 0.7f, 0.06f);
    EXPECT_GT(sky.b, sky.r + 10) << "sky at the top at level " << level;
    Rgb ground = pic.Mean(0.3f, 0.62f, 0.7f, 0.72f);
    EXPECT_FALSE(ground.b > ground.r + 25 && ground.b > ground.g) << "ground in the lower half at level " << level;
    // The gas pedal: where the UI model lays it out, lighter than the ground around it.
    GameObject* gas = rt.activeScene().Find("Race");
    ASSERT_NE(gas, nullptr);
    UiRect r = CanvasRectOf(*gas);
    float k = pic.height() / kCanvasDesignHeight;
    auto band = [&](float y0, float y1) {
      return pic.Mean((r.x + 30) * k / pic.width(), y0 * k / pic.height(), (r.x + r.width - 30) * k / pic.width(),
                      y1 * k / pic.height());
    };
    Rgb rim = band(r.y + 1, r.y + 5), above = band(r.y - 24, r.y - 12);
    EXPECT_GT(rim.r + rim.g + rim.b, above.r + above.g + above.b + 90)
        << "the gas pedal's light rim is drawn where the UI model puts it, at level " << level;
    Rgb middle = pic.Mean(0.46f, 0.42f, 0.54f, 0.6f), side = pic.Mean(0.1f, 0.42f, 0.18f, 0.6f);
    EXPECT_GT(std::abs(middle.r - side.r) + std::abs(middle.g - side.g) + std::abs(middle.b - side.b), 60)
        << "the vehicle stands near the centre at level " << level;
  }
  QualitySettings::SetQualityLevel(0);
}

}  // namespace
}  // namespace ml
