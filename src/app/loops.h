// The two main loops: headless (fixed real-time step, for tests and tools) and windowed.
#pragma once

#include <optional>
#include <string>

#include "app/automation/script.h"
#include "app/command_line.h"
#include "app/engine_host.h"

namespace ml::app {

// Headless frames advance real time by this much, so "2 s" is exactly 100 frames.
inline constexpr double kHeadlessFrameSeconds = 0.02;

// One headless frame of the fixed step, input sampled as the script left it.
void HeadlessFrame(Runtime& rt);
int RunHeadless(EngineHost& host, const Options& options, std::optional<automation::Script> script);
int RunWindowed(EngineHost& host, const Options& options, std::optional<automation::Script> script);
// Whether a window can be made here (a display exists); `why` explains when not.
bool WindowCanOpen(std::string& why);

}  // namespace ml::app
