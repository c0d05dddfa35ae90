// The game window: SDL2 with an OpenGL 3.3 core context (shaders kept to the OpenGL ES 3.0
// feature set), as the lead's main loop uses it:
//
//   std::string error;
//   auto window = Window::Open(options, error);       // nullptr + one-line reason (exit 2)
//   while (window->PumpEvents()) {                     // input for this frame; false when closed
//     if (window->suspended()) { window->Idle(); continue; }   // in the background like a phone app
//     runtime.Frame(seconds, ...);
//     window->Render(runtime);                         // 3D, UI, panels, then the swap
//   }
//
// Keys the window keeps for itself: F1 the developer inspector, F11 fullscreen, F12 a screenshot.
// The UI is laid out on a canvas 720 design units high (1280 wide at 16:9; wider or narrower
// screens widen or narrow the canvas) and scaled to the drawable size, so high-DPI screens and
// phone aspect ratios keep the layout.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/scene_stats.h"

namespace ml {

class Runtime;

struct WindowOptions {
  int width = 1280;  // window size in screen coordinates
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool pauseOnFocusLoss = true;  // suspended() while another window has the focus
  std::string title = "Mudlark";
};

// Milliseconds spent in each part of the last Render().
struct FrameTimes {
  double scene3d = 0;  // 3D view (all cameras), including the anti-aliasing resolve
  double resolve = 0;  // the anti-aliasing resolve or post pass alone (profiling only)
  double ui = 0;       // the UI model, overlays and toasts
  double panels = 0;   // immediate-mode panels and the inspector
  double present = 0;  // the buffer swap (waits for vsync when it is on)
  double total = 0;
  // Each pass of the 3D view, every camera added up (profiling only; see render::ScenePass):
  // wall ms and CPU ms of all threads.
  std::array<double, static_cast<int>(render::ScenePass::Count)> passes{};
  std::array<double, static_cast<int>(render::ScenePass::Count)> passesCpu{};
  std::array<int, static_cast<int>(render::ScenePass::Count)> passTriangles{};
  std::array<int, static_cast<int>(render::ScenePass::Count)> passPixels{};
  int drawCalls = 0;  // 3D draw calls, shadow map included
  int triangles = 0;  // 3D triangles drawn (shadow map not counted)
  int uiDrawCalls = 0;
};

class Window {
 public:
  // Opens the window and its GL context and prepares every shader, the font and generated
  // textures. Without a display: "no display: ..." suggesting --headless; with a GL below 3.3:
  // one line naming what was found.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads the window's events: keyboard, mouse, touches and gamepads go to the input system and
  // the UI; returns false once the window is closed.
  bool PumpEvents();
  // Draws the frame of the runtime's scenes and swaps.
  void Render(Runtime& runtime);
  // Writes the last frame drawn (with its UI) as a PNG. False with a log line on failure.
  bool SaveScreenshot(const std::string& pngPath);

  // The window lost the focus (minimised, another app in front): the game should stop advancing
  // until it comes back, as a phone app is paused in the background.
  bool suspended() const;
  bool focused() const;
  // Waits briefly for events while suspended (keeps the loop from spinning).
  void Idle();

  void SetFullscreen(bool on);
  bool fullscreen() const;
  glm::ivec2 drawableSize() const;
  const FrameTimes& lastFrameTimes() const;
  // With profiling on, each part of Render waits for the GPU so FrameTimes splits real work
  // (used by --bench); off for normal play. With `passes` each pass of the 3D view waits too
  // and FrameTimes has their times (the 3D view then costs a little more).
  void SetProfiling(bool on, bool passes = false);
  void SetInspectorOpen(bool open);
  bool inspectorOpen() const;
  // "OpenGL 4.5 (Core Profile) Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)"
  std::string glDescription() const;

  struct Impl;

 private:
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ml
