// Starting a window where there is no display fails with one line that says what to do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/window/window.h"

namespace ml {
namespace {

class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) value_ = v;
    unsetenv(name);
  }
  ~SavedVariable() {
    if (value_) setenv(name_, value_->c_str(), 1);
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

TEST(WindowOpen, WithoutADisplayItSaysSoAndSuggestsHeadless) {
  SavedVariable x("DISPLAY"), wayland("WAYLAND_DISPLAY");
  std::string error;
  auto window = Window::Open(WindowOptions{}, error);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(error.rfind("no display", 0), 0u) << error;
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
}

}  // namespace
}  // namespace ml
