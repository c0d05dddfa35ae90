// `--bench`: frame-time figures of a run, printed as one report.
#pragma once

#include <chrono>
#include <functional>

#include "app/command_line.h"

namespace ml {
class Runtime;
class Window;
}  // namespace ml

namespace ml::app {

// Runs `options.benchFrames` headless frames (the autopilot drives when the scene has one) and
// prints start-up time, frame-time percentiles per step and the ratio of game time to wall time.
int RunHeadlessBench(Runtime& rt, const Options& options, std::chrono::steady_clock::time_point started,
                     const std::function<void(Runtime&)>& frame);

// Resident memory of this process in MB (VmRSS), 0 where /proc cannot tell.
double ResidentMegabytes();

class EngineHost;
// With a window: plays level `options.level` (1 when unset) at each quality level for
// `options.benchFrames` frames and prints frame rate, worst frame, the 3D / UI / panels split,
// draw counts and resident memory, plus the start-up time to the first drawn frame.
int RunWindowBench(EngineHost& host, Window& window, Options options, std::chrono::steady_clock::time_point started);

}  // namespace ml::app
