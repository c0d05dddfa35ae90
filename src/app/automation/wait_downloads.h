// `wait downloads`: a script waits for the game's web downloads, which take real time however
// fast headless frames run. The loop advances frames until no download is in flight (after at
// least one frame, so that what the last command started is seen), or until 30 s of wall time
// have passed, and then goes on; one log line says which.
#pragma once

#include <chrono>

namespace ml::automation {

inline constexpr double kDownloadWaitLimitSeconds = 30.0;

class DownloadWait {
 public:
  DownloadWait();
  // Called after each frame; true once the wait is over (and logged).
  bool OverAfterFrame();

 private:
  std::chrono::steady_clock::time_point start_;
  long frames_ = 0;
};

}  // namespace ml::automation
