// Timed routines: game vs real waits under time scale, nested routines, and their ends.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace ml {
namespace {

// Small coroutines record their progress in a log, a list of times or a counter, and the tests
// start them on a Host and step frames by hand. StartCoroutine runs a routine up to its first
// wait, and a later Frame resumes it once that wait is over; awaiting another routine holds the
// outer one until the inner ends. The logs and counters are locals of the test taken by reference,
// so a routine must not be resumed after the test body returns.
class Host : public Component {
  ML_COMPONENT(Host)
};

Routine WaitGame(float s, std::vector<double>& at) {
  co_await WaitForSeconds{s};
  at.push_back(Time::time());
}

Routine WaitReal(float s, std::vector<double>& at) {
  co_await WaitForSecondsRealtime{s};
  at.push_back(Time::realtimeSinceStartup());
}

Routine Counter(int& n) {
  for (;;) {
    ++n;
    co_await NextFrame{};
  }
}

Routine Inner(std::vector<std::string>& log) {
  log.push_back("inner start");
  co_await WaitForSeconds{0.1f};
  log.push_back("inner end");
}

Routine Outer(std::vector<std::string>& log) {
  log.push_back("outer start");
  co_await Inner(log);
  log.push_back("outer after inner");
  co_await Inner(log);
  log.push_back("outer end");
}

// Three routines deep, the innermost waiting at once: the outer two wait for it.
Routine Middle(std::vector<std::string>& log) {
  co_await Inner(log);
  log.push_back("middle end");
}

Routine Deepest(std::vector<std::string>& log) {
  co_await Middle(log);
  log.push_back("deepest end");
}

Routine Instant(std::vector<std::string>& log) {
  log.push_back("instant");
  // Makes this function a coroutine; it has no other co_ keyword.
  co_return;
}

Routine OuterOfInstant(std::vector<std::string>& log) {
  co_await Instant(log);
  log.push_back("continued in the same frame");
}

class Routines : public ::testing::Test {
 protected:
  Runtime rt;
  // Members are built in order, so rt exists by the time CreateGameObject runs; host must stay
  // below it.
  Host* host = CreateGameObject("Host")->AddComponent<Host>();
};

TEST_F(Routines, GameWaitFollowsTimeScaleRealWaitDoesNot) {
  std::vector<double> game, real;
  rt.SetTimeScale(0.5f);
  host->StartCoroutine(WaitGame(1.0f, game));
  host->StartCoroutine(WaitReal(1.0f, real));
  for (int i = 0; i < 60; ++i) rt.Frame(0.02);  // 1.2 s real, 0.6 s game
  EXPECT_TRUE(game.empty());
  ASSERT_EQ(real.size(), 1u);
  // The routine resumes on the first frame at or past the due time, so it may be one 0.02 s frame
  // late; in game time a frame is 0.01 s, hence the smaller margin below.
  EXPECT_NEAR(real[0], 1.0, 0.021);
  for (int i = 0; i < 50; ++i) rt.Frame(0.02);  // 2.2 s real, 1.1 s game
  ASSERT_EQ(game.size(), 1u);
  EXPECT_NEAR(game[0], 1.0, 0.011);
}

TEST_F(Routines, PausedGameTimeHoldsGameWaits) {
  std::vector<double> game;
  rt.SetTimeScale(0.0f);
  host->StartCoroutine(WaitGame(0.1f, game));
  for (int i = 0; i < 200; ++i) rt.Frame(0.02);
  EXPECT_TRUE(game.empty());
}

TEST_F(Routines, NestedRoutinesRunInOrder) {
  std::vector<std::string> log;
  host->StartCoroutine(Outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  // 0.4 s, enough for two waits of 0.1 s one after the other.
  for (int i = 0; i < 20; ++i) rt.Frame(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer after inner",
                                           "inner start", "inner end", "outer end"}));
  EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(Routines, ARoutineWaitsForItsChildrenHoweverDeep) {
  std::vector<std::string> log;
  host->StartCoroutine(Deepest(log));
  for (int i = 0; i < 20; ++i) rt.Frame(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "middle end", "deepest end"}));
  EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(Routines, AwaitingARoutineThatFinishesAtOnceContinues) {
  std::vector<std::string> log;
  host->StartCoroutine(OuterOfInstant(log));
  // No Frame is called: the whole chain ran inside StartCoroutine.
  EXPECT_EQ(log, (std::vector<std::string>{"instant", "continued in the same frame"}));
}

TEST_F(Routines, HidingTheObjectEndsItsRoutines) {
  int n = 0;
  host->StartCoroutine(Counter(n));
  rt.Frame(0.02);
  int before = n;
  host->gameObject().SetActive(false);
  for (int i = 0; i < 5; ++i) rt.Frame(0.02);
  EXPECT_EQ(n, before);
  host->gameObject().SetActive(true);
  for (int i = 0; i < 5; ++i) rt.Frame(0.02);
  EXPECT_EQ(n, before);  // not resumed by showing it again
}

TEST_F(Routines, DestroyedOwnerEndsRoutinesAndStopWorks) {
  int a = 0, b = 0;
  RoutineId id = host->StartCoroutine(Counter(a));
  host->StopCoroutine(id);
  rt.Frame(0.02);
  EXPECT_EQ(a, 1);  // ran to its first wait, then stopped
  auto* other = CreateGameObject("Other")->AddComponent<Host>();
  other->StartCoroutine(Counter(b));
  Destroy(&other->gameObject());
  rt.Frame(0.02);
  // Read after the frame of the destroy, since the owner lives until that frame ends and the
  // counter may still move in it.
  int after = b;
  rt.Frame(0.02);
  EXPECT_EQ(b, after);
}

TEST_F(Routines, StartOnHiddenObjectIsRefused) {
  int n = 0;
  host->gameObject().SetActive(false);
  RoutineId id = host->StartCoroutine(Counter(n));
  EXPECT_FALSE(id);
  // The count is still 0, so the refused routine did not run even to its first wait.
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace ml
