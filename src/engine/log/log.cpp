// Platform log on spdlog: stderr and a file, plus the in-memory capture.
#include <chrono>
#include <memory>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/log/log_capture.h"
#include "platform/log.h"

namespace ml {

namespace {
struct LogState {
  std::mutex mutex;
  std::vector<LogLine> lines;
  std::shared_ptr<spdlog::logger> logger;
};

LogState& State() {
  static LogState state;
  return state;
}

std::shared_ptr<spdlog::logger> DefaultLogger() {
  auto logger = std::make_shared<spdlog::logger>("mudlark", std::make_shared<spdlog::sinks::stderr_sink_mt>());
  logger->set_pattern("[%l] %v");
  return logger;
}

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::shared_ptr<spdlog::logger> logger;
  {
    std::lock_guard lock(s.mutex);
    s.lines.push_back({level, std::string(text)});
    if (!s.logger) s.logger = DefaultLogger();
    logger = s.logger;
  }
  switch (level) {
    case LogLevel::Info: logger->info("{}", text); break;
    case LogLevel::Warning: logger->warn("{}", text); break;
    case LogLevel::Error: logger->error("{}", text); break;
  }
}
}  // namespace

void InitLogging(const std::string& logFile, bool quietStderr) {
  std::vector<spdlog::sink_ptr> sinks;
  if (!quietStderr) sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
  if (!logFile.empty()) {
    try {
      sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile, true));
    } catch (const spdlog::spdlog_ex& e) {
      // The game still runs without a log file; say so where we can.
      if (!quietStderr) std::fprintf(stderr, "[warning] log file %s: %s\n", logFile.c_str(), e.what());
    }
  }
  auto logger = std::make_shared<spdlog::logger>("mudlark", sinks.begin(), sinks.end());
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
  logger->flush_on(spdlog::level::warn);
  // Info lines are written out at least once a second, so a crash or a kill keeps all but the
  // last second of the log (flushing every line would cost a write call per line).
  spdlog::drop("mudlark");
  spdlog::register_logger(logger);
  spdlog::flush_every(std::chrono::seconds(1));
  std::lock_guard lock(State().mutex);
  State().logger = logger;
}

std::vector<LogLine> CapturedLogLines() {
  std::lock_guard lock(State().mutex);
  return State().lines;
}

std::size_t CapturedLogCount() {
  std::lock_guard lock(State().mutex);
  return State().lines.size();
}

void ClearCapturedLogLines() {
  std::lock_guard lock(State().mutex);
  State().lines.clear();
}

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

namespace Log {
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
}  // namespace Log

}  // namespace ml
