// The program: command line, start-up of the engine facilities, the main loop.
#pragma once

namespace ml::app {

int Run(int argc, char** argv);

}  // namespace ml::app
