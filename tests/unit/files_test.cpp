// Files in the data folder: atomic replacement, names that could leave the folder, missing files.
#include <gtest/gtest.h>

#include <thread>

#include "engine/files/files_setup.h"
#include "platform/files.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// Exercises the file helpers on names, round trips, concurrent replacement, missing files and the
// choice of data and content folders. Names go through Files::Combine, which returns an empty path
// for an unsafe name; writing, reading and deleting then all fail on that path. Tests that touch
// the disk work in a ScratchDir of their own. The folder tests also change process-wide
// environment variables and put them back or unset them afterwards.
TEST(Files, SafeFileNames) {
  struct Name {
    std::string name;
    bool safe;
  };
  // The last name holds a zero byte and is built with its length, 7. Made from a plain C string it
  // would end at the zero and become the safe name "a".
  const std::vector<Name> names = {
      {"MoreAppIcon_0.png", true},
      {"Brindle_SelfCrossPromo.json", true},
      {"a..b.png", true},  // dots inside a name go nowhere
      {".hidden", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../prefs.sqlite", false},
      {"icons/a.png", false},
      {"/etc/passwd", false},
      {"..\\..\\x", false},
      {std::string("a\0b.png", 7), false},
  };
  for (const Name& n : names) {
    EXPECT_EQ(Files::IsSafeFileName(n.name), n.safe) << n.name;
    EXPECT_EQ(Files::Combine("/data", n.name).empty(), !n.safe) << n.name;
  }
  EXPECT_EQ(Files::Combine("/data", "x.png"), "/data/x.png");
  EXPECT_EQ(Files::Combine("/data/", "x.png"), "/data/x.png");
}

TEST(Files, UnsafeNameNeverReachesTheDisk) {
  ScratchDir dir;
  // With data one level down, "../escaped.txt" would still land inside the scratch folder, where
  // the check below can find it.
  fs::create_directories(dir.path() / "data");
  std::string path = Files::Combine((dir.path() / "data").string(), "../escaped.txt");
  EXPECT_FALSE(Files::WriteAllText(path, "x"));
  EXPECT_FALSE(fs::exists(dir.path() / "escaped.txt"));
  EXPECT_FALSE(Files::ReadAllText(path).has_value());
  // Deleting through the empty path fails, whereas deleting a valid path with no file behind it
  // succeeds.
  EXPECT_FALSE(Files::Delete(path));
}

TEST(Files, TextAndBytesRoundTripAndReplaceTheWholeFile) {
  ScratchDir dir;
  std::string text = dir.file("FullscreenCrossPromo.json");
  // The long text goes first: if the 14 bytes written next did not replace the whole file, a tail
  // of x would remain.
  ASSERT_TRUE(Files::WriteAllText(text, std::string(10000, 'x')));
  ASSERT_TRUE(Files::WriteAllText(text, "{\"Version\": 2}"));
  EXPECT_EQ(Files::ReadAllText(text), "{\"Version\": 2}");

  std::string bin = dir.file("NativeAds_0.png");
  // Zero bytes and a CR LF pair would show any handling of the data as a C string or as text.
  std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 0, 0, 0xff, 0x00, '\r', '\n'};
  ASSERT_TRUE(Files::WriteAllBytes(bin, bytes));
  EXPECT_EQ(Files::ReadAllBytes(bin), bytes);
  ASSERT_TRUE(Files::WriteAllBytes(bin, {}));
  // An empty file reads back as an empty vector, which is distinct from the missing value a failed
  // read gives.
  EXPECT_EQ(Files::ReadAllBytes(bin), std::vector<std::uint8_t>{});
  EXPECT_TRUE(Files::Exists(bin));

  // No temporary file is left behind.
  int count = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++count;
  // Four writes went to two names, so two entries must remain.
  EXPECT_EQ(count, 2);
}

TEST(Files, ReaderNeverSeesHalfAFile) {
  ScratchDir dir;
  std::string path = dir.file("Brindle_MoreApps.json");
  // Both texts are 1 MiB long, so a mixed file could not be told by its size; the reader compares
  // the full content.
  const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
  ASSERT_TRUE(Files::WriteAllText(path, a));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 40; ++i) Files::WriteAllText(path, i % 2 ? a : b);
    stop = true;
  });
  int reads = 0;
  while (!stop) {
    auto got = Files::ReadAllText(path);
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(*got == a || *got == b) << "read " << got->size() << " bytes of a mixed or partial file";
    ++reads;
  }
  writer.join();
  // Without at least one read during the writes the loop would have proved nothing.
  EXPECT_GT(reads, 0);
}

TEST(Files, MissingFilesAndFolders) {
  ScratchDir dir;
  EXPECT_FALSE(Files::Exists(dir.file("nothing.png")));
  EXPECT_FALSE(Files::ReadAllBytes(dir.file("nothing.png")).has_value());
  EXPECT_TRUE(Files::Delete(dir.file("nothing.png"))) << "deleting what is not there leaves it not there";
  EXPECT_FALSE(Files::Exists(dir.str())) << "a folder is not a file";
  EXPECT_FALSE(Files::ReadAllText(dir.str()).has_value());
  EXPECT_FALSE(Files::Delete(dir.str()));
  EXPECT_TRUE(fs::exists(dir.path()));
  // Writing does not create missing parent folders, unlike SetPersistentDataPath, which makes
  // nested ones.
  EXPECT_FALSE(Files::WriteAllText(dir.file("no-such-folder") + "/x.json", "{}"));
}

TEST(Files, DataPathIsCreatedAndDefaultsFollowXdg) {
  ScratchDir dir;
  std::string data = dir.file("nested/data");
  EXPECT_TRUE(SetPersistentDataPath(data));
  EXPECT_EQ(Files::PersistentDataPath(), data);
  EXPECT_TRUE(fs::is_directory(data));

  // Copied into a string because the pointer from getenv may not survive the setenv calls below.
  std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(DefaultDataDir(), "/xdg/data/mudlark");
  ::setenv("XDG_DATA_HOME", "relative/dir", 1);  // ignored, as the XDG rules say
  // The fallback is built from HOME, so this check needs HOME to be set.
  EXPECT_EQ(DefaultDataDir(), std::string(std::getenv("HOME")) + "/.local/share/mudlark");
  if (saved.empty())
    ::unsetenv("XDG_DATA_HOME");
  else
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(Files, ContentDirFindsTheGamesContent) {
  SetContentDir("");
  EXPECT_TRUE(fs::exists(fs::path(ContentDir()) / "app.toml")) << ContentDir();
  ::setenv("MUDLARK_CONTENT_DIR", "/somewhere/content", 1);
  // The variable is set after ContentDir() has already been called once, so the answer must not be
  // cached.
  EXPECT_EQ(ContentDir(), "/somewhere/content");
  ::unsetenv("MUDLARK_CONTENT_DIR");
}

}  // namespace
}  // namespace ml
