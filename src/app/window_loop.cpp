// Windowed runs. The window facility is still being written; until it lands, a windowed start
// says so and exits like any other start that cannot open a window.
#include <iostream>

#include "app/loops.h"

namespace ml::app {

bool WindowCanOpen(std::string& why) {
  why = "this build has no window yet; run with --headless";
  return false;
}

int RunWindowed(EngineHost&, const Options&, std::optional<automation::Script>) { return 2; }

}  // namespace ml::app
