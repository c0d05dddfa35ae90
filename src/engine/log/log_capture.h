// The engine side of the platform log: where lines go, and the in-memory capture that the
// automation reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ml {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Sends lines to `logFile` (if not empty) and, unless `quietStderr`, to stderr.
// Lines are captured in memory from the start, before and after this call.
void InitLogging(const std::string& logFile, bool quietStderr);
// Every line since the start of the process (a copy; thread-safe).
std::vector<LogLine> CapturedLogLines();
std::size_t CapturedLogCount();
// Forgets the captured lines (a long-running tool that runs many scripts in one process).
void ClearCapturedLogLines();
const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

}  // namespace ml
