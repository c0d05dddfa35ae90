// Mudlark platform seam: the platform log.
//
// Single text lines at information, warning or error level. Every subsystem writes here; the
// engine sends the lines to stderr and a log file in the data folder, and keeps them in memory
// so automation scripts can `expect log "..."`. Safe to call from any thread.
// Texts that the game's own messages are known by (for example "Game Finish") are written exactly.
#pragma once

#include <string_view>

namespace ml::Log {

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

}  // namespace ml::Log
