#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "app/app.h"
#include "app/automation/runner.h"
#include "app/automation/wait_downloads.h"
#include "app/bench_report.h"
#include "app/loops.h"
#include "engine/device/device_engine.h"
#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"
#include "engine/web/web_engine.h"
#include "platform/device.h"
#include "platform/log.h"

namespace ml::app {

void HeadlessFrame(Runtime& rt) {
  rt.Frame(kHeadlessFrameSeconds, [] { GetInputSystem().BeginFrame(static_cast<float>(kHeadlessFrameSeconds)); });
  // A window shows the toast each frame, which is what times it; headless runs time it the same.
  ActiveToast();
}

namespace {

// Frames until the downloads are done; the transfers take wall time, so each frame while they
// run leaves the workers a moment rather than spinning.
void WaitForDownloads(Runtime& rt) {
  automation::DownloadWait wait;
  do {
    HeadlessFrame(rt);
    if (WebDownloadsInFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (!wait.OverAfterFrame() && !Application::quitRequested());
}

// Drives the script: commands between frames, waits as whole frames of the fixed step.
int RunScript(Runtime& rt, automation::Script script) {
  automation::ScriptRunner runner(std::move(script), {});
  for (;;) {
    automation::Advance next = runner.Next();
    if (next.kind == automation::Advance::Kind::Done) break;
    if (next.kind == automation::Advance::Kind::Downloads) {
      WaitForDownloads(rt);
      continue;
    }
    long frames = next.kind == automation::Advance::Kind::Frames
                      ? std::lround(next.amount)
                      : std::lround(std::ceil(next.amount / kHeadlessFrameSeconds - 1e-9));
    for (long i = 0; i < frames && !Application::quitRequested(); ++i) HeadlessFrame(rt);
    if (Application::quitRequested()) {
      Log::Info("The game quit before the script ended");
      break;
    }
  }
  return runner.exitCode();
}
}  // namespace

int RunHeadless(EngineHost& host, const Options& options, std::optional<automation::Script> script) {
  Runtime& rt = host.runtime();
  host.LoadFirstScene(options);
  if (options.bench) return RunHeadlessBench(rt, options, ProcessStartTime(), HeadlessFrame);
  if (script) return RunScript(rt, std::move(*script));
  // Without a script: run until the game quits, or for --seconds of real time.
  long limit = options.seconds > 0 ? std::lround(options.seconds / kHeadlessFrameSeconds) : -1;
  for (long i = 0; limit < 0 || i < limit; ++i) {
    if (Application::quitRequested()) break;
    HeadlessFrame(rt);
  }
  return 0;
}

}  // namespace ml::app
