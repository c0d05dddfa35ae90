// The script runner's numeric expectations, its wait for a log line, and the physics hash it
// prints, against a small live scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "app/automation/runner.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace ml::automation {
namespace {

// Logs a line in its third frame.
class Speaker : public Component {
  ML_COMPONENT(Speaker)
 public:
  int frames = 0;
  void Update() override {
    if (++frames == 3) Log::Info("runner test: the line arrives");
  }
};

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    car = CreateGameObject("Car");
    car->transform().SetPosition({1, 2, 3});
    car->AddComponent<BoxCollider>();
    car->AddComponent<Rigidbody>()->mass = 1500;
  }
  // Runs `text` to its end, a frame of 0.02 s whenever the runner asks for time; false when it failed.
  bool Run(const std::string& text, int* framesRun = nullptr) {
    Script script;
    auto error = ParseScript(text, "t.mls", script);
    EXPECT_FALSE(error) << error->Describe();
    ScriptRunner runner(std::move(script), {nullptr, &out, &err});
    int frames = 0;
    for (Advance a = runner.Next(); a.kind != Advance::Kind::Done && frames < 1000; a = runner.Next()) {
      const long n = a.kind == Advance::Kind::Frames ? long(a.amount) : long(a.amount / 0.02 + 0.5);
      for (long i = 0; i < n; ++i, ++frames) rt.Frame(0.02);
    }
    if (framesRun) *framesRun = frames;
    return !runner.failed();
  }
  Runtime rt;
  PhysicsWorld physics;
  GameObject* car = nullptr;
  std::ostringstream out, err;
};

struct NearCase {
  const char* line;
  bool holds;
  const char* found;  // a part of the failure's "found:" line
};

class ExpectNear : public Runner, public ::testing::WithParamInterface<NearCase> {};

TEST_P(ExpectNear, ComparesNumbersAndVectorsWithinTheTolerance) {
  const NearCase& c = GetParam();
  EXPECT_EQ(Run(c.line), c.holds) << c.line << "\n" << err.str();
  if (c.holds) return;
  EXPECT_NE(err.str().find("  expected: "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(c.found), std::string::npos) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExpectNear,
    ::testing::Values(NearCase{"expect near Car:Transform.position \"(1, 2, 3.05)\" 0.1", true, ""},
                      NearCase{"expect near Car:Transform.position (1,2,4) 0.5", false,
                               "found:    Car:Transform.position = (1, 2, 3) (distance 1)"},
                      NearCase{"expect near Rigidbody.mass 1499.5 0.5", true, ""},
                      NearCase{"expect near Rigidbody.mass 1400 10", false, "Rigidbody.mass = 1500 (distance 100)"},
                      NearCase{"expect near Rigidbody.mass (1500,0) 1", false, "(1 parts, not 2)"},
                      NearCase{"expect near Rigidbody.useGravity 1 1", false, "(not a number or vector)"},
                      NearCase{"expect near Rigidbody.velocity (0,0,0) 0", true, ""},
                      NearCase{"expect near Boat:Transform.position (0,0,0) 1", false, "no object named 'Boat'"}));

TEST_F(Runner, ExpectNearSaysWhatItExpected) {
  EXPECT_FALSE(Run("expect near Car:Transform.position (1,2,4) 0.5\n"));
  EXPECT_NE(err.str().find("expected: Car:Transform.position within 0.5 of (1,2,4)"), std::string::npos) << err.str();
}

TEST_F(Runner, WaitUntilLogGoesOnWhenTheLineComes) {
  // The line is logged in the third frame; the wait ends there and the script goes on.
  CreateGameObject("Speaker")->AddComponent<Speaker>();
  int frames = 0;
  EXPECT_TRUE(Run("wait until log \"runner test: the line arrives\" 1\nprint hash\n", &frames)) << err.str();
  EXPECT_EQ(frames, 3);
  EXPECT_NE(out.str().find("hash "), std::string::npos);
}

TEST_F(Runner, WaitUntilLogFailsAfterItsTime) {
  int frames = 0;
  EXPECT_FALSE(Run("wait until log \"runner test: never logged\" 0.1\nprint hash\n", &frames));
  EXPECT_EQ(frames, 5);  // 0.1 s of 0.02 s frames
  EXPECT_NE(
      err.str().find("a log line containing \"runner test: never logged\" since the last expect log, within 0.1 s"),
      std::string::npos)
      << err.str();
  EXPECT_EQ(out.str(), "");  // the run stopped at the failure
}

TEST_F(Runner, PrintHashFollowsThePhysics) {
  ASSERT_TRUE(Run("frames 1\nprint hash\nprint hash\nframes 1\nprint hash\n"));
  std::vector<std::string> hashes;
  std::vector<int> steps;
  std::istringstream lines(out.str());
  for (std::string l; std::getline(lines, l);) {
    // hash 0123456789abcdef scene "NAME" step N bodies 1
    ASSERT_EQ(l.rfind("hash ", 0), 0u) << l;
    const std::string hex = l.substr(5, 16);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << l;
    EXPECT_EQ(l.substr(21, 8), " scene \"") << l;
    const std::size_t step = l.find("\" step ");
    ASSERT_NE(step, std::string::npos) << l;
    int n = -1, bodies = -1;
    ASSERT_EQ(std::sscanf(l.c_str() + step, "\" step %d bodies %d", &n, &bodies), 2) << l;
    EXPECT_EQ(bodies, 1) << l;
    hashes.push_back(hex);
    steps.push_back(n);
  }
  ASSERT_EQ(hashes.size(), 3u);
  EXPECT_EQ(hashes[0], hashes[1]);  // nothing moved in between
  EXPECT_NE(hashes[1], hashes[2]);  // the body fell for a step
  EXPECT_EQ(steps, (std::vector<int>{1, 1, 2}));
}

}  // namespace
}  // namespace ml::automation
