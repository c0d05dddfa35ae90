// Saving pictures: what is written reads back as the same picture, and a disk that cannot take
// the whole file gives a failure with nothing left under the name.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/texture/png_file.h"
#include "platform/files.h"
#include "platform/texture.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

namespace fs = std::filesystem;

// A picture that compresses badly, so its file is large: noise with a gradient.
std::vector<std::uint8_t> Noise(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < px.size(); ++i) {
    x = x * 1664525u + 1013904223u;
    px[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>(x >> 24);
  }
  return px;
}

TEST(PngFile, SavedPictureReadsBackAsTheSamePixels) {
  testing::ScratchDir dir;
  const auto px = Noise(37, 21);
  std::string error;
  const std::string path = dir.file("shots/one.png");
  ASSERT_TRUE(SavePng(path, px.data(), 37, 21, error)) << error;
  auto bytes = Files::ReadAllBytes(path);
  ASSERT_TRUE(bytes);
  auto t = TextureFromBytes(*bytes, &error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->width(), 37);
  EXPECT_EQ(t->height(), 21);
  EXPECT_EQ(t->pixels(), px);
}

// The disk is full at 16 KiB for this process (a file-size limit, which anyone may set): the
// save fails, and neither the picture nor a temporary file is left.
TEST(PngFile, ADiskThatCannotTakeTheWholeFileFailsTheSave) {
  testing::ScratchDir dir;
  const std::string path = dir.file("shot.png");
  pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto px = Noise(256, 256);  // about 256 KiB of PNG
    std::string error;
    ::_exit(SavePng(path, px.data(), 256, 256, error) ? 0 : 7);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7) << "the save was reported as done";
  EXPECT_TRUE(fs::is_empty(dir.path())) << "something was left in the folder";
}

}  // namespace
}  // namespace ml
