// Where the data folder and the content folder are.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/files/files_setup.h"
#include "platform/files.h"

namespace ml {

namespace fs = std::filesystem;

namespace {
struct Paths {
  std::mutex mutex;
  std::string dataDir;
  std::string contentOverride;
};

Paths& State() {
  static Paths paths;
  return paths;
}

std::string ExeDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}
}  // namespace

std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (xdg && *xdg == '/') return (fs::path(xdg) / "mudlark").string();
  const char* home = std::getenv("HOME");
  fs::path base = home && *home ? fs::path(home) : fs::current_path();
  return (base / ".local" / "share" / "mudlark").string();
}

bool SetPersistentDataPath(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  bool ok = IsDir(dir);
  {
    std::lock_guard lock(State().mutex);
    State().dataDir = dir;
  }
  return ok;
}

std::string Files::PersistentDataPath() {
  {
    std::lock_guard lock(State().mutex);
    if (!State().dataDir.empty()) return State().dataDir;
  }
  // Nobody set one: the default folder, created like the app would.
  SetPersistentDataPath(DefaultDataDir());
  std::lock_guard lock(State().mutex);
  return State().dataDir;
}

void SetContentDir(const std::string& dir) {
  std::lock_guard lock(State().mutex);
  State().contentOverride = dir;
}

std::string ContentDir() {
  {
    std::lock_guard lock(State().mutex);
    if (!State().contentOverride.empty()) return State().contentOverride;
  }
  if (const char* env = std::getenv("MUDLARK_CONTENT_DIR"); env && *env) return env;
  std::string exe = ExeDir();
  if (!exe.empty()) {
    // An installed game keeps its content in the XDG layout beside the binary (P/bin/mudlark,
    // P/share/mudlark/content), a copy next to the binary has it there, a build tree one level up.
    for (fs::path candidate : {fs::path(exe) / ".." / "share" / "mudlark" / "content", fs::path(exe) / ".." / "content",
                               fs::path(exe) / "content"})
      if (IsDir(candidate)) return fs::weakly_canonical(candidate).string();
  }
  return (fs::path(MUDLARK_SOURCE_DIR) / "content").string();
}

}  // namespace ml
