// Reading a script file: line by line, with a cap on the line length and on the file size, so no
// file (a device, a pipe, a huge log) can exhaust memory before the first command runs.
#include <gtest/gtest.h>

#include <fstream>

#include "app/automation/script_file.h"
#include "services_test_helpers.h"

namespace ml::automation {
namespace {

using ml::testing::ScratchDir;

std::string WriteFile(const ScratchDir& dir, const std::string& bytes) {
  std::string path = dir.file("s.mls");
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(AutomationScriptFile, ReadsLinesWithAByteOrderMarkAndWindowsLineEnds) {
  ScratchDir dir;
  Script s;
  auto err = ReadScriptFile(WriteFile(dir, "\xEF\xBB\xBFwait 1\r\n# note\r\nexpect scene \"Garage\"\r\nframes 2"), s);
  ASSERT_FALSE(err) << err->Describe();
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[0].op, Op::Wait);
  EXPECT_EQ(s.commands[1].args, std::vector<std::string>{"Garage"});
  EXPECT_EQ(s.commands[2].line, 4);
  EXPECT_EQ(s.commands[2].number, 2.0);  // a last line without its newline still counts
}

TEST(AutomationScriptFile, RefusesWhatIsTooLongOrCannotBeRead) {
  ScratchDir dir;
  const std::string longLine = "expect log \"" + std::string(kMaxScriptLineBytes, 'a') + "\"\n";
  std::string big;
  while (big.size() <= kMaxScriptBytes) big += "frames 1\n";
  struct Case {
    const char* name;
    std::string path;
    int line;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a line over the cap", WriteFile(dir, "wait 1\n" + longLine), 2, "longer than"},
      {"a device that never ends a line", "/dev/zero", 1, "longer than"},
      {"a file over the cap", "", 0, "larger than"},
      {"a folder", dir.str(), 0, "cannot read"},
      {"a missing file", dir.file("none.mls"), 0, "cannot read"},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    if (c.path.empty()) c.path = WriteFile(dir, big);
    Script s;
    auto err = ReadScriptFile(c.path, s);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->line, c.line);
    EXPECT_NE(err->message.find(c.message), std::string::npos) << err->message;
    EXPECT_TRUE(s.commands.empty());
  }
}

TEST(AutomationScriptFile, AFileJustUnderTheCapIsRead) {
  ScratchDir dir;
  std::string text;
  while (text.size() + 9 <= kMaxScriptBytes) text += "frames 1\n";
  Script s;
  auto err = ReadScriptFile(WriteFile(dir, text), s);
  ASSERT_FALSE(err) << err->Describe();
  EXPECT_EQ(s.commands.size(), text.size() / 9);
}

}  // namespace
}  // namespace ml::automation
