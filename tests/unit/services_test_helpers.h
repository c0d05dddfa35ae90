// Small fixtures shared by the services tests: a scratch folder and a view of the log lines
// written since a point.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/log_capture.h"

namespace ml::testing {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("mudlark-svc-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Log lines written after construction.
class LogSince {
 public:
  LogSince() : start_(CapturedLogCount()) {}
  std::vector<LogLine> lines() const {
    auto all = CapturedLogLines();
    return {all.begin() + static_cast<long>(std::min(start_, all.size())), all.end()};
  }
  std::vector<std::string> at(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& l : lines())
      if (l.level == level) out.push_back(l.text);
    return out;
  }

 private:
  std::size_t start_;
};

}  // namespace ml::testing
