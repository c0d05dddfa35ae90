// `--bench`: frame-time figures of a run, printed as one report.
#pragma once

#include <chrono>
#include <functional>

#include "app/command_line.h"

namespace ml {
class Runtime;
}

namespace ml::app {

// Runs `options.benchFrames` headless frames (the autopilot drives when the scene has one) and
// prints start-up time, frame-time percentiles per step and the ratio of game time to wall time.
int RunHeadlessBench(Runtime& rt, const Options& options, std::chrono::steady_clock::time_point started,
                     const std::function<void(Runtime&)>& frame);

}  // namespace ml::app
