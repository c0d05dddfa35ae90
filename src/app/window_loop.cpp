#include <chrono>
#include <cstdlib>
#include <iostream>

#include "app/app.h"
#include "app/automation/runner.h"
#include "app/bench_report.h"
#include "app/loops.h"
#include "art/sounds.h"
#include "driving/drive_input.h"
#include "engine/input/input_system.h"
#include "engine/notifications/notification_service.h"
#include "engine/scene/runtime.h"
#include "engine/web/web_engine.h"
#include "engine/window/window.h"
#include "platform/device.h"
#include "platform/log.h"

namespace ml::app {

bool WindowCanOpen(std::string& why) {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((x && *x) || (wl && *wl)) return true;
  why = "no display: DISPLAY and WAYLAND_DISPLAY are unset; run with --headless to play without a window";
  return false;
}

namespace {
// Said once, when the window opens: a platform without controls shows every screen, but no key,
// touch or gamepad drives a vehicle there (see the README's table of platforms).
void WarnIfThePlatformCannotDrive(const Options& options) {
  if (PlatformTakesDriveInput(Application::platform())) return;
  Log::Warning("--platform " + options.platform +
               " takes no driving input: the vehicles do not move. Use --platform android (the default), ios or "
               "editor to drive.");
  ShowToast("No driving controls on --platform " + options.platform);
}

// What a running script waits for before its next command.
struct ScriptWait {
  long frames = 0;
  double realUntil = -1;
  bool Over(const Runtime& rt) const { return frames <= 0 && rt.realTime() + 1e-9 >= realUntil; }
};
}  // namespace

int RunWindowed(EngineHost& host, const Options& options, std::optional<automation::Script> script) {
  WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.fullscreen = options.fullscreen;
  // A scripted run (tests, screenshots) must not stall when the window has no focus.
  wo.pauseOnFocusLoss = !script && !options.bench;
  // A bench measures what the renderer can do, not the screen's refresh rate.
  wo.vsync = !options.bench;
  std::string error;
  std::unique_ptr<Window> window = Window::Open(wo, error);
  if (!window) {
    std::cerr << "mudlark: " << error << "\n";
    return 2;
  }
  SetHeadless(false);
  GetNotificationService().SetDesktopDelivery(true);
  Log::Info("Window: " + window->glDescription());
  // Synthesising the sounds takes a moment: do it now rather than as a hitch on the first play.
  PrepareGeneratedClips();
  if (options.bench) return RunWindowBench(host, *window, options, ProcessStartTime());
  Runtime& rt = host.runtime();
  host.LoadFirstScene(options);
  WarnIfThePlatformCannotDrive(options);

  automation::RunnerHooks hooks;
  hooks.screenshot = [&window](const std::string& path, std::string& err) {
    if (window->SaveScreenshot(path)) return true;
    err = "could not write " + path;
    return false;
  };
  std::optional<automation::ScriptRunner> runner;
  if (script) runner.emplace(std::move(*script), hooks);
  ScriptWait wait;
  bool away = false;             // the window lost the focus and the game waits in the background
  bool pausedWhileAway = false;  // the app pause is the focus loss's own

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!Application::quitRequested()) {
    if (runner && wait.Over(rt)) {
      automation::Advance next = runner->Next();
      if (next.kind == automation::Advance::Kind::Done) return runner->exitCode();
      wait = ScriptWait{};
      if (next.kind == automation::Advance::Kind::Frames)
        wait.frames = static_cast<long>(next.amount);
      else
        wait.realUntil = rt.realTime() + next.amount;
    }
    if (!window->PumpEvents()) break;
    // As a phone app on a call: going to the background pauses the app (a level opens its pause
    // dialog), and coming back resumes it, unless something else (a full-screen ad) paused it.
    if (window->suspended() != away) {
      away = window->suspended();
      if (away && !rt.applicationPaused()) {
        rt.SetApplicationPaused(true);
        pausedWhileAway = true;
      } else if (!away && pausedWhileAway) {
        rt.SetApplicationPaused(false);
        pausedWhileAway = false;
      }
    }
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (window->suspended()) {
      window->Idle();
      continue;
    }
    rt.Frame(dt, [dt] { GetInputSystem().BeginFrame(static_cast<float>(dt)); });
    window->Render(rt);
    --wait.frames;
  }
  return runner ? runner->exitCode() : 0;
}

}  // namespace ml::app
