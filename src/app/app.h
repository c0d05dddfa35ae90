// The program: command line, start-up of the engine facilities, the main loop.
#pragma once

#include <chrono>

namespace ml::app {

int Run(int argc, char** argv);

// When the process started (static initialisation), for start-up figures.
std::chrono::steady_clock::time_point ProcessStartTime();

}  // namespace ml::app
