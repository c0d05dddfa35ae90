// The window draws the render test scene: a real GL context on the display given by DISPLAY
// (the window tests start Xvfb); skipped where there is no display.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"
#include "engine/window/window.h"
#include "platform/render.h"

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

std::string OutputDir() {
  const char* dir = std::getenv("MUDLARK_SCREENSHOT_DIR");
  std::string out = dir && *dir ? dir : (std::filesystem::temp_directory_path() / "mudlark-render-test").string();
  std::filesystem::create_directories(out);
  return out;
}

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
  std::string dir = OutputDir();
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

}  // namespace
}  // namespace ml
