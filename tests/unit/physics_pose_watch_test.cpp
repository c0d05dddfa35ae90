// The versions that tell the physics world which static colliders moved: a move anywhere above
// a transform shows in its version, and every watcher below a parent sees it, whenever it asks.
#include <gtest/gtest.h>

#include "engine/physics/pose_watch.h"
#include "engine/scene/runtime.h"
#include "platform/scene.h"

namespace ml {
namespace {

class PoseWatchTest : public ::testing::Test {
 public:
  void SetUp() override {
    yard = CreateGameObject("Yard");
    shed = CreateGameObject("Shed", yard);
    door = CreateGameObject("Door", shed);
    gate = CreateGameObject("Gate", yard);
  }
  // The version of `g` in a new pass.
  std::uint64_t Next(GameObject* g) {
    watch.BeginPass();
    return watch.Version(watch.Watch(g->transform()));
  }
  Runtime rt;
  PoseWatch watch;
  GameObject *yard = nullptr, *shed = nullptr, *door = nullptr, *gate = nullptr;
};

TEST_F(PoseWatchTest, AVersionChangesWhenAnythingAboveMoves) {
  const std::uint64_t v = Next(door);
  EXPECT_EQ(Next(door), v);  // nothing moved
  const struct {
    const char* what;
    void (*change)(PoseWatchTest&);
  } changes[] = {
      {"own position", [](PoseWatchTest& t) { t.door->transform().localPosition.x += 1; }},
      {"own rotation",
       [](PoseWatchTest& t) {
         t.door->transform().SetLocalEulerAngles({0, 30, 0});
       }},
      {"own scale",
       [](PoseWatchTest& t) {
         t.door->transform().localScale = {1, 2, 1};
       }},
      {"parent", [](PoseWatchTest& t) { t.shed->transform().localPosition.z -= 2; }},
      {"grandparent",
       [](PoseWatchTest& t) {
         t.yard->transform().localScale = {3, 3, 3};
       }},
      {"new parent", [](PoseWatchTest& t) { t.door->transform().SetParent(&t.gate->transform(), false); }},
  };
  std::uint64_t last = Next(door);
  for (const auto& c : changes) {
    c.change(*this);
    const std::uint64_t now = Next(door);
    EXPECT_NE(now, last) << c.what;
    EXPECT_EQ(Next(door), now) << c.what << ": and then it stays";
    last = now;
  }
}

// Two colliders below the same parent, asking in different passes: a move of the parent must
// reach both, not only the first to ask.
TEST_F(PoseWatchTest, EveryWatcherBelowAParentSeesItsMove) {
  GameObject* window = CreateGameObject("Window", shed);
  const std::uint64_t doorBefore = Next(door), windowBefore = Next(window);
  shed->transform().localPosition.y += 1;
  EXPECT_NE(Next(door), doorBefore);
  EXPECT_NE(Next(window), windowBefore);
  // Within one pass a version is worked out once: a move after it shows in the next pass.
  watch.BeginPass();
  const std::uint32_t d = watch.Watch(door->transform());
  const std::uint64_t inPass = watch.Version(d);
  door->transform().localPosition.x += 1;
  EXPECT_EQ(watch.Version(d), inPass);
  EXPECT_NE(Next(door), inPass);
}

TEST_F(PoseWatchTest, ForgettingStartsAFreshEpoch) {
  const std::uint32_t epoch = watch.epoch();
  Next(door);
  EXPECT_GT(watch.size(), 0u);
  watch.Forget();
  EXPECT_EQ(watch.size(), 0u);
  EXPECT_NE(watch.epoch(), epoch);
  EXPECT_GT(Next(door), 0u);
}

}  // namespace
}  // namespace ml
