#include "engine/window/window.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/imgui/imgui_layer.h"
#include "engine/input/input_system.h"
#include "engine/render/frame_targets.h"
#include "engine/render/gl.h"
#include "engine/render/render_world.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/shader_program.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/texture/png_file.h"
#include "engine/threads/worker_threads.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_layout.h"
#include "engine/window/window_input.h"
#include "platform/camera.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/render.h"

namespace ml {
namespace {

double Milliseconds(std::uint64_t from, std::uint64_t to) {
  return static_cast<double>(to - from) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Watches for scene switches so the new scene's meshes and pictures are uploaded before its
// first frame is drawn.
class SceneWatch final : public RuntimeSystem {
 public:
  void SceneSwitched(Scene&) override { switched = true; }
  void ObjectDestroyed(GameObject&) override {}
  void RuntimeEnding(Runtime& runtime) override {
    if (watched == &runtime) watched = nullptr;
  }
  bool switched = true;
  Runtime* watched = nullptr;  // the runtime this is added to, while it lives
};

std::string DescribeContext() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string("OpenGL ") + (version ? version : "?") + ", " + (renderer ? renderer : "?");
}

// What a display that cannot make a 3.3 core context offers instead, for the error line.
std::string ProbeFallbackContext(SDL_Window* window) {
  SDL_GL_ResetAttributes();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return std::string("no OpenGL context at all (") + SDL_GetError() + ")";
  std::string found = DescribeContext();
  SDL_GL_DeleteContext(context);
  return found;
}

// Mesa's software renderer starts a rasteriser thread per core unless told otherwise; with
// `--threads N` it gets N, as every other pool does.
void LimitDriverThreads() {
  const int limit = WorkerThreadLimit();
  if (limit > 0) setenv("LP_NUM_THREADS", std::to_string(limit).c_str(), 1);
}

}  // namespace

struct Window::Impl {
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  render::SceneRenderer scene;
  render::UiRenderer ui;
  render::FrameTargets targets;
  render::RenderWorld world;
  ImGuiLayer imgui;
  WindowInput input;
  SceneWatch watch;
  FrameTimes times;
  bool profiling = false;
  bool focused = true;
  bool fullscreen = false;
  SDL_Rect windowed{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720};  // before fullscreen
  bool inspector = false;
  bool closed = false;
  bool screenshotRequested = false;
  std::string description;

  ~Impl() {
    // A runtime that has gone already let go of the watch (RuntimeEnding).
    if (watch.watched) watch.watched->RemoveSystem(&watch);
  }
  glm::ivec2 Drawable() const {
    int w = 1, h = 1;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
  }
  void Sync() {
    if (profiling) glFinish();
  }
  void DrawFrame(Runtime& runtime);
  void HandleEvent(const SDL_Event& e);
  void ApplyFullscreen(bool on);
  void FollowTextInput();
  void SaveF12Screenshot();
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
  if (!impl_) return;
  SDL_Window* window = impl_->window;
  SDL_GLContext context = impl_->context;
  impl_.reset();  // GL objects go while the context is still current
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

namespace {

// SDL falls back to its offscreen driver when it cannot reach the display (an X server still
// starting, or too busy to answer at once): a window there is never seen and never follows its
// size. Unless that driver was asked for (SDL_VIDEODRIVER), try the display again for a moment,
// then say it cannot be reached.
bool StartVideo(std::string& error) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool anyDriver = asked && *asked;
  for (int attempt = 1;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
      error = std::string("no display: ") + SDL_GetError() + "; run with --headless to play without a window";
      return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (anyDriver || (name != "offscreen" && name != "dummy")) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    if (attempt == 5) {
      const char* display = std::getenv("DISPLAY");
      error = std::string("no display: ") + (display && *display ? display : "the display") +
              " cannot be reached; run with --headless to play without a window";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
  }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) {
    error = "no display: DISPLAY and WAYLAND_DISPLAY are not set; run with --headless to play without a window";
    return nullptr;
  }
  // Touches are delivered as touches; the mouse is not faked from them (the UI handles both).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  LimitDriverThreads();
  if (!StartVideo(error)) return nullptr;
  auto openStarted = std::chrono::steady_clock::now();
  auto impl = std::make_unique<Impl>();
  impl->ui.StartFontBake();
  impl->options = options;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(options.width, 320), std::max(options.height, 180), flags);
  if (!impl->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    error = "OpenGL 3.3 core (or OpenGL ES 3.0) is needed; this display offers " + ProbeFallbackContext(impl->window);
    SDL_DestroyWindow(impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major * 10 + minor < 33) {
    error = "OpenGL 3.3 core (or OpenGL ES 3.0) is needed; this display offers " + DescribeContext();
    SDL_GL_DeleteContext(impl->context);
    SDL_DestroyWindow(impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  impl->description = DescribeContext();
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  impl->fullscreen = options.fullscreen;
  impl->windowed = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(options.width, 320),
                    std::max(options.height, 180)};
  std::string why;
  auto since = [&openStarted] {
    return std::to_string(static_cast<int>(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - openStarted).count()));
  };
  std::string contextMs = since();
  bool sceneOk = impl->scene.Init(why);
  std::string sceneMs = since();
  bool uiOk = sceneOk && impl->targets.Init(why) && impl->ui.Init(why);
  std::string uiMs = since();
  if (!sceneOk || !uiOk) {
    error = "the renderer could not start: " + why;
    SDL_Window* w = impl->window;
    SDL_GLContext c = impl->context;
    impl.reset();
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  impl->imgui.Attach(impl->window, impl->context);  // ImGui itself starts when a panel first shows
  // SDL starts with text input on; the game's keys must not reach an input method until a field
  // asks for text (FollowTextInput).
  SDL_StopTextInput();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) impl->input.ControllerAdded(i);
  Log::Info("Window opened: " + impl->description + " (context " + contextMs + " ms, 3D " + sceneMs + " ms, UI " +
            uiMs + " ms, ready " + since() + " ms)");
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

void Window::Impl::HandleEvent(const SDL_Event& e) {
  bool panel = imgui.ProcessEvent(e);
  switch (e.type) {
    case SDL_QUIT: closed = true; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          if (options.pauseOnFocusLoss && focused) {
            focused = false;
            input.ReleaseAll();  // nothing stays pressed while the game is away
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: focused = true; break;
        case SDL_WINDOWEVENT_CLOSE: closed = true; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F1) {
        inspector = !inspector;
        break;
      }
      if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
        ApplyFullscreen(!fullscreen);
        break;
      }
      if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F12) {
        screenshotRequested = true;
        break;
      }
      if (!panel) input.Key(e.key);
      break;
    case SDL_KEYUP:
      input.Key(e.key);  // releases always arrive, so no key sticks under a panel
      break;
    case SDL_TEXTINPUT:
      if (!panel) input.Text(e.text);
      break;
    case SDL_TEXTEDITING:
      if (!panel) input.Editing(e.edit);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: input.MouseButton(e.button, panel); break;
    case SDL_MOUSEMOTION: input.MouseMotion(e.motion, panel); break;
    case SDL_MOUSEWHEEL: input.MouseWheel(e.wheel, panel); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: input.Finger(e.tfinger); break;
    case SDL_CONTROLLERDEVICEADDED: input.ControllerAdded(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: input.ControllerRemoved(e.cdevice.which); break;
    default: break;
  }
}

bool Window::PumpEvents() {
  Impl& w = *impl_;
  glm::ivec2 drawable = w.Drawable();
  int ww = 1, wh = 1;
  SDL_GetWindowSize(w.window, &ww, &wh);
  float scale = static_cast<float>(drawable.y) / kCanvasDesignHeight;
  w.input.SetGeometry(glm::vec2(drawable) / glm::vec2(std::max(ww, 1), std::max(wh, 1)), drawable, scale);
  SDL_Event e;
  while (SDL_PollEvent(&e)) w.HandleEvent(e);
  w.input.PollGamepad();
  w.FollowTextInput();
  return !w.closed;
}

// The system's text input is on while a field of the game or a panel's text box takes text, with
// an input method's candidate window placed under the field.
void Window::Impl::FollowTextInput() {
  InputField* field = GetUiEvents().focusedField();
  bool want = GetInputSystem().textInput() || imgui.wantsTextInput();
  if (want != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (want)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  if (!field) return;
  UiNode node;
  if (!LayoutOf(field->gameObject(), node)) return;
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window, &ww, &wh);
  // The canvas spans the window's height (as WindowInput maps presses): canvas units to points.
  float scale = static_cast<float>(wh) / kCanvasDesignHeight;
  SDL_Rect area{static_cast<int>(node.bounds.x * scale), static_cast<int>(node.bounds.y * scale),
                static_cast<int>(node.bounds.width * scale), static_cast<int>(node.bounds.height * scale)};
  SDL_SetTextInputRect(&area);
}

void Window::Idle() { SDL_WaitEventTimeout(nullptr, 50); }

void Window::Impl::DrawFrame(Runtime& runtime) {
  std::uint64_t t0 = SDL_GetPerformanceCounter();
  if (watch.watched != &runtime) {
    if (watch.watched) watch.watched->RemoveSystem(&watch);
    runtime.AddSystem(&watch);
    watch.watched = &runtime;
    watch.switched = true;
  }
  if (watch.switched) {
    watch.switched = false;
    scene.Prepare(runtime);
    input.ReleaseAll();
    // Building the ground's mesh frees its CPU arrays (tens of megabytes on a large level) after
    // the runtime's own trim of the switch-over.
    runtime.ReturnFreedHeapSoon();
  }
  glm::ivec2 size = Drawable();
  Camera::SetScreenSize(size.x, size.y);
  float uiScale = static_cast<float>(size.y) / kCanvasDesignHeight;
  SetUiCanvasSize({static_cast<float>(size.x) / uiScale, kCanvasDesignHeight});

  // A screen-filling colour of the UI (a full-screen video's black) hides the 3D view: not drawn.
  const bool covered = ui.Prepare(uiScale);
  std::uint64_t resolveStart = 0;
  if (!covered) {
    render::GatherWorld(runtime, world);
    const QualityPreset& quality = QualitySettings::current();
    targets.Begin3D(size.x, size.y, quality.msaaSamples, quality.postAntiAliasing);
    scene.Render(world, size.x, size.y, static_cast<float>(runtime.gameTime()));
    Sync();
    resolveStart = SDL_GetPerformanceCounter();
    targets.End3D();
  } else {
    world.overlays.clear();  // last frame's: nothing of the 3D view shows, its overlays neither
  }
  Sync();
  std::uint64_t t1 = SDL_GetPerformanceCounter();
  if (covered) resolveStart = t1;
  ui.Render(world.overlays, size.x, size.y, uiScale, scene.textures(), scene.clampSampler());
  Sync();
  std::uint64_t t2 = SDL_GetPerformanceCounter();
  const bool panelsWereRunning = imgui.started();
  imgui.Frame(runtime, uiScale, inspector);
  if (imgui.started() && !panelsWereRunning) render::NoteShaderCompilerUsed();
  if (imgui.inspectorClosed()) inspector = false;
  Sync();
  std::uint64_t t3 = SDL_GetPerformanceCounter();
  times.scene3d = Milliseconds(t0, t1);
  times.resolve = Milliseconds(resolveStart, t1);
  times.passes = scene.stats().passMs;
  times.passesCpu = scene.stats().passCpuMs;
  times.passTriangles = scene.stats().passTriangles;
  times.passPixels = scene.stats().passPixels;
  times.ui = Milliseconds(t1, t2);
  times.panels = Milliseconds(t2, t3);
  times.drawCalls = scene.stats().drawCalls;
  times.triangles = scene.stats().triangles;
  times.uiDrawCalls = ui.drawCalls();
}

void Window::Render(Runtime& runtime) {
  Impl& w = *impl_;
  std::uint64_t start = SDL_GetPerformanceCounter();
  w.DrawFrame(runtime);
  if (render::ReleaseShaderCompilerIfUsed()) runtime.ReturnFreedHeapSoon();
  if (w.screenshotRequested) {
    w.screenshotRequested = false;
    w.SaveF12Screenshot();
  }
  std::uint64_t beforeSwap = SDL_GetPerformanceCounter();
  SDL_GL_SwapWindow(w.window);
  std::uint64_t end = SDL_GetPerformanceCounter();
  w.times.present = Milliseconds(beforeSwap, end);
  w.times.total = Milliseconds(start, end);
}

namespace {
bool WritePng(const std::string& path, int width, int height, std::string& error) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows start at the bottom; PNG rows at the top.
  std::vector<std::uint8_t> flipped(pixels.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(&pixels[static_cast<std::size_t>(height - 1 - y) * row], row,
                &flipped[static_cast<std::size_t>(y) * row]);
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // the picture is opaque
  // Through memory and a temporary file: a full disk fails the screenshot, it never leaves half
  // a picture that was reported as saved.
  return SavePng(path, flipped.data(), width, height, error);
}
}  // namespace

bool Window::SaveScreenshot(const std::string& pngPath) {
  Impl& w = *impl_;
  // Draw the current state again into the back buffer (without showing it) and read that, so the
  // picture is exactly one whole frame with its UI whatever the swap did to the old buffer.
  if (w.watch.watched) w.DrawFrame(*w.watch.watched);
  glm::ivec2 size = w.Drawable();
  std::string error;
  if (!WritePng(pngPath, size.x, size.y, error)) {
    Log::Error("Screenshot failed: " + pngPath + ": " + error);
    return false;
  }
  Log::Info("Screenshot saved: " + pngPath);
  return true;
}

void Window::Impl::SaveF12Screenshot() {
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  // Into the game's data folder (the --data-dir), where the player's other files are.
  std::string folder = Files::PersistentDataPath();
  std::string path = (folder.empty() ? std::string(".") : folder) + "/screenshots/mudlark-" + stamp + ".png";
  glm::ivec2 size = Drawable();
  std::string error;
  if (WritePng(path, size.x, size.y, error))
    Log::Info("Screenshot saved: " + path);
  else
    Log::Error("Screenshot failed: " + path + ": " + error);
}

bool Window::suspended() const { return impl_->options.pauseOnFocusLoss && !impl_->focused; }
bool Window::focused() const { return impl_->focused; }
// A window manager turns the fullscreen request into a window over the whole display; without
// one (a bare X server, a kiosk) the request changes nothing but SDL's idea of the size, and the
// game drew a screen-sized picture into the old window, cropped. So the window itself is made
// borderless and display-sized first, and then asked to go fullscreen: right either way. Going
// back puts the border, the size and the place it had before.
void Window::Impl::ApplyFullscreen(bool on) {
  if (on == fullscreen) return;
  fullscreen = on;
  if (on) {
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    SDL_Rect display{0, 0, windowed.w, windowed.h};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
  }
}

void Window::SetFullscreen(bool on) { impl_->ApplyFullscreen(on); }
bool Window::fullscreen() const { return impl_->fullscreen; }
glm::ivec2 Window::drawableSize() const { return impl_->Drawable(); }
const FrameTimes& Window::lastFrameTimes() const { return impl_->times; }
void Window::SetProfiling(bool on, bool passes) {
  impl_->profiling = on;
  impl_->scene.SetProfiling(on && passes);
}
void Window::SetInspectorOpen(bool open) { impl_->inspector = open; }
bool Window::inspectorOpen() const { return impl_->inspector; }
std::string Window::glDescription() const { return impl_->description; }

}  // namespace ml
