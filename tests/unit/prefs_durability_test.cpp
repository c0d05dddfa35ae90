// A write that has returned survives the process being killed at once (kill -9).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "engine/prefs/prefs_setup.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

constexpr int kWrites = 3000;

std::string KeyOf(int i) { return "key" + std::to_string(i); }

// The child writes int, float and string values in turn and reports each returned write on
// the pipe; it never stops by itself before the parent kills it (it writes forever after kWrites).
[[noreturn]] void ChildWrites(const std::string& dir, int reportFd) {
  auto store = OpenSqlitePreferenceStore(dir);
  for (int i = 0;; ++i) {
    int n = i % kWrites;
    switch (n % 3) {
      case 0: store->SetInt(KeyOf(n), i); break;
      case 1: store->SetFloat(KeyOf(n), static_cast<float>(i) + 0.25f); break;
      default: store->SetString(KeyOf(n), "value " + std::to_string(i)); break;
    }
    if (::write(reportFd, &i, sizeof i) != sizeof i) ::_exit(3);
  }
}

// True when the store holds write `i` for its key.
bool Holds(const PreferenceStore& store, int i) {
  int n = i % kWrites;
  switch (n % 3) {
    case 0: return store.GetInt(KeyOf(n), -1) == i;
    case 1: return store.GetFloat(KeyOf(n), -1.0f) == static_cast<float>(i) + 0.25f;
    default: return store.GetString(KeyOf(n)) == "value " + std::to_string(i);
  }
}

TEST(PrefsDurability, EveryReturnedWriteSurvivesKillNine) {
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing::ScratchDir dir;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      ChildWrites(dir.str(), fds[1]);
    }
    ::close(fds[1]);
    // Kill somewhere between the first few writes and well past the first pass over the keys.
    int killAfter = std::uniform_int_distribution<int>(1, kWrites + kWrites / 2)(random);
    int reported = -1, value = 0, received = 0;
    while (received < killAfter && ::read(fds[0], &value, sizeof value) == sizeof value) {
      reported = value;
      ++received;
    }
    ::kill(child, SIGKILL);
    // Writes the child reported before it died returned too: collect them.
    while (::read(fds[0], &value, sizeof value) == sizeof value) reported = value;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
    ASSERT_GE(reported, 0);

    PrefsOpenResult result;
    auto store = OpenSqlitePreferenceStore(dir.str(), &result);
    EXPECT_EQ(result, PrefsOpenResult::Opened);
    // Each key's last reported write is the newest i with that key at or below `reported`.
    // The one write after it may have committed without being reported, and may have replaced
    // an earlier write of the same key.
    int unreported = reported + 1;
    int first = std::max(0, reported - kWrites + 1);
    for (int i = first; i <= reported; ++i) {
      bool replaced = i % kWrites == unreported % kWrites && Holds(*store, unreported);
      EXPECT_TRUE(Holds(*store, i) || replaced) << "write " << i << " of " << KeyOf(i % kWrites) << " is lost";
    }
  }
}

}  // namespace
}  // namespace ml
