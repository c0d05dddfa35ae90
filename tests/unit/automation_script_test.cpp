// The automation script parser: good lines and a table of malformed ones.
#include <gtest/gtest.h>

#include "app/automation/script.h"

namespace ml::automation {
namespace {

TEST(AutomationScript, ParsesEveryCommand) {
  const char* text = R"(# a comment line
wait 3.5
frames 10
click MainMenu.Play
click LevelSelection.LevelNo 3
key back
key space down
axis Vertical 1
autopilot on
set pref Level 3
set pref GameOver "Crash"
expect scene "Level Selection"   # trailing comment
expect pref Earning 2000
expect shown GameManager.ObjectiveDialoge
expect hidden GameManager.ExitDialoge
expect text GameManager.timeText " 2:05"
expect log "Game \"Finish\""
expect timescale 0.5
expect field GameManager.lifes 3
print prefs
print scene
screenshot out.png
wait downloads
)";
  Script s;
  auto err = ParseScript(text, "t.mls", s);
  ASSERT_FALSE(err) << err->Describe();
  ASSERT_EQ(s.commands.size(), 22u);
  EXPECT_EQ(s.commands[21].op, Op::WaitDownloads);
  EXPECT_TRUE(s.commands[21].args.empty());
  EXPECT_EQ(s.commands[0].op, Op::Wait);
  EXPECT_DOUBLE_EQ(s.commands[0].number, 3.5);
  EXPECT_EQ(s.commands[0].line, 2);
  EXPECT_EQ(s.commands[3].args, (std::vector<std::string>{"LevelSelection.LevelNo", "3"}));
  EXPECT_EQ(s.commands[10].args, (std::vector<std::string>{"Level Selection"}));
  EXPECT_EQ(s.commands[14].args[1], " 2:05");  // spaces inside quotes are kept
  // In the script a backslash before a quote keeps the quote as text; the backslash itself is
  // dropped.
  EXPECT_EQ(s.commands[15].args[0], "Game \"Finish\"");
  // quoted runs parallel to args. It tells the text "Crash" of command 9 from the bare 3 of
  // command 8, which args alone would store alike as strings.
  EXPECT_TRUE(s.commands[9].quoted[1]);
  EXPECT_FALSE(s.commands[8].quoted[1]);
}

TEST(AutomationScript, ParsesWaitUntilNearAndHash) {
  Script s;
  auto err = ParseScript(
      "wait until log \"Game Finish\" 320\nexpect near \"Cars/Scout:Transform.position\" \"(1, 2.5, -3)\" 0.5\n"
      "expect near Rigidbody.mass 1500 0\nprint hash\n",
      "t.mls", s);
  ASSERT_FALSE(err) << err->Describe();
  ASSERT_EQ(s.commands.size(), 4u);
  EXPECT_EQ(s.commands[0].op, Op::WaitUntilLog);
  // The seconds are held twice: as text in args and parsed in number, 320 here.
  EXPECT_EQ(s.commands[0].args, (std::vector<std::string>{"Game Finish", "320"}));
  EXPECT_DOUBLE_EQ(s.commands[0].number, 320);
  EXPECT_EQ(s.commands[1].op, Op::ExpectNear);
  // The vector needs its quotes because of the spaces in it, and stays text in args. number holds
  // the tolerance, the last argument, not the value.
  EXPECT_EQ(s.commands[1].args, (std::vector<std::string>{"Cars/Scout:Transform.position", "(1, 2.5, -3)", "0.5"}));
  EXPECT_DOUBLE_EQ(s.commands[1].number, 0.5);
  EXPECT_EQ(s.commands[3].op, Op::Print);
  // Unlike the expect forms, print keeps its second word as the argument.
  EXPECT_EQ(s.commands[3].args, (std::vector<std::string>{"hash"}));
}

struct BadLine {
  const char* line;
  const char* message;  // a part of the expected message
};

class MalformedLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(MalformedLine, IsRejectedWithItsLineNumber) {
  std::string text = std::string("wait 1\n# fine so far\n") + GetParam().line + "\nwait 1\n";
  Script s;
  auto err = ParseScript(text, "bad.mls", s);
  ASSERT_TRUE(err) << GetParam().line;
  EXPECT_EQ(err->line, 3);
  EXPECT_NE(err->message.find(GetParam().message), std::string::npos) << err->message;
  EXPECT_EQ(err->Describe().rfind("bad.mls:3: ", 0), 0u);
}

// Messages are matched in part, so rewording one can break its row. Some rows sit at a limit:
// -2147483649 is one below the lowest 32-bit value, and 9223372036854775807 is the highest signed
// 64-bit value, a whole number that still exceeds the cap on frames. Others depend on the key:
// Earning takes an int and so refuses lots, MusicChange a float and so refuses a quoted x. An
// unquoted type Mia Stone fails because it has two arguments.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedLine,
    ::testing::Values(
        BadLine{"jump 3", "unknown command 'jump'"}, BadLine{"wait", "expected: wait SECONDS"},
        BadLine{"wait soon", "number of seconds"}, BadLine{"wait -1", "number of seconds"},
        BadLine{"wait nan", "number of seconds"}, BadLine{"frames 2.5", "whole number"},
        BadLine{"click Play", "Component.Operation"}, BadLine{"click A.B x", "whole number"},
        BadLine{"click A.B 99999999999", "32-bit"}, BadLine{"click A.B -2147483649", "32-bit"},
        BadLine{"wait 1e300", "at most 2592000"}, BadLine{"frames 9223372036854775807", "at most"},
        BadLine{"key hyperspace", "unknown key"}, BadLine{"pad turbo down", "unknown pad button"},
        BadLine{"pad a sideways", "down or up"}, BadLine{"expect ghost maybe", "on or off"},
        BadLine{"key space sideways", "down or up"}, BadLine{"axis Vertical 2", "from -1 to 1"},
        BadLine{"axis Vertical", "axis NAME VALUE"}, BadLine{"autopilot maybe", "on or off"},
        BadLine{"set Level 3", "set pref KEY VALUE"}, BadLine{"expect", "expect scene"},
        BadLine{"expect colour red", "unknown expectation"}, BadLine{"expect scene \"Garage", "unterminated quote"},
        BadLine{"expect timescale fast", "needs a number"},
        BadLine{"print everything", "notifications, analytics or ghost"}, BadLine{"set pref Earning lots", "int key"},
        BadLine{"expect pref MusicChange \"x\"", "float key"}, BadLine{"set pref Level 99999999999", "32-bit"},
        BadLine{"\"wait\" 1", "must start with a command"}, BadLine{"screenshot", "screenshot FILE"},
        BadLine{"wait until log \"Game Finish\"", "wait until log \"TEXT\" SECONDS"},
        BadLine{"wait until scene \"Garage\" 5", "wait until log \"TEXT\" SECONDS"},
        BadLine{"wait until log \"x\" soon", "number of seconds"},
        BadLine{"expect near Rigidbody.velocity 1", "expect near ADDRESS VALUE TOLERANCE"},
        BadLine{"expect near Rigidbody.velocity fast 1", "a number or a vector"},
        BadLine{"expect near Rigidbody.velocity \"(1, 2\" 1", "a number or a vector"},
        BadLine{"expect near Rigidbody.velocity 1 -0.1", "tolerance >= 0"},
        BadLine{"services signin maybe", "ok or fail"}, BadLine{"services login ok", "services signin"},
        BadLine{"type", "type TEXT"}, BadLine{"type Mia Stone", "type TEXT"}));

// -2147483648 is the last value accepted before the refused -2147483649. A double holds every
// 32-bit integer exactly, so the numbers can be compared for equality.
TEST(AutomationScript, ClickKeepsItsWholeNumber) {
  Script s;
  ASSERT_FALSE(ParseScript("click A.B -2147483648\nclick A.B 2147483647\n", "t.mls", s));
  EXPECT_EQ(s.commands[0].number, -2147483648.0);
  EXPECT_EQ(s.commands[1].number, 2147483647.0);
}

TEST(AutomationScript, ByteOrderMarkBeforeTheFirstCommandIsIgnored) {
  Script s;
  // The hex escape ends at the w, which is not a hex digit. A command starting with a to f, such
  // as frames, would be drawn into the escape unless the literal is split before it.
  auto err = ParseScript("\xEF\xBB\xBFwait 1\n", "t.mls", s);
  ASSERT_FALSE(err) << err->Describe();
  ASSERT_EQ(s.commands.size(), 1u);
  EXPECT_EQ(s.commands[0].op, Op::Wait);
  // Only at the very start: elsewhere it is text like any other.
  EXPECT_TRUE(ParseScript("wait 1\n\xEF\xBB\xBFwait 1\n", "t.mls", s));
}

TEST(ScriptParse, ServicesCommandsKeepTheirArguments) {
  Script s;
  auto err =
      ParseScript("services signin fail\ntype \"Mia Stone\"\nprint notifications\nprint analytics\n", "t.mls", s);
  ASSERT_FALSE(err) << err->Describe();
  ASSERT_EQ(s.commands.size(), 4u);
  EXPECT_EQ(s.commands[0].op, Op::ServicesSignIn);
  // The outcome, fail, is the only argument; the word signin is expressed by the op.
  EXPECT_EQ(s.commands[0].args, (std::vector<std::string>{"fail"}));
  EXPECT_EQ(s.commands[1].op, Op::Type);
  // The quotes make the two words one argument; without them the line is refused.
  EXPECT_EQ(s.commands[1].args, (std::vector<std::string>{"Mia Stone"}));
  EXPECT_EQ(s.commands[3].args, (std::vector<std::string>{"analytics"}));
}

}  // namespace
}  // namespace ml::automation
