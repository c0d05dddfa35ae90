// Where the window tests write the pictures they take: $MUDLARK_SCREENSHOT_DIR when set (the
// window scripts point it into the build tree), else a folder under the system's temp folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ml::testing {

inline std::string ScreenshotDir() {
  const char* dir = std::getenv("MUDLARK_SCREENSHOT_DIR");
  std::string out = dir && *dir ? dir : (std::filesystem::temp_directory_path() / "mudlark-render-test").string();
  std::filesystem::create_directories(out);
  return out;
}

}  // namespace ml::testing
