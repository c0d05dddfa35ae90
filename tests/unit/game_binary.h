// Running the game binary from a test, as scripts and tools do: its exit code and its output.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace ml::testing {

struct RunResult {
  int code = -1;
  std::string output;  // stdout and stderr together (only stdout when asked)
};

// Runs the game with `args` (a shell command line) and waits for it to end; `stderrToo` false
// keeps only what the game writes to stdout.
inline RunResult RunGame(const std::string& args, bool stderrToo = true) {
  std::string cmd = std::string(MUDLARK_BINARY) + " " + args + (stderrToo ? " 2>&1" : " 2>/dev/null");
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace ml::testing
