// Tweens: curve ends, clocks (game versus real time), loops, completion and dying targets.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/runtime.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace ml {
namespace {

// Drives tweens with frames of known length and checks what they leave on transforms, rects and
// images. A test starts a tween, Run advances the runtime, and the value is read back between
// frames. With the default step of 0.1 s, ten frames make one second; tests that look at an end
// value run a frame or more beyond it, so rounding in the summed time cannot leave a tween just
// short. The plain TEST cases check the curves without a runtime, or build two runtimes in turn.
class Tweens : public ::testing::Test {
 protected:
  Runtime rt;
  // Made in the scene of rt, so rt has to stay declared above it: members are initialised in
  // declaration order.
  GameObject* obj = CurrentScene().CreateObject("Label");
  void Run(int frames, double seconds = 0.1) {
    for (int i = 0; i < frames; ++i) rt.Frame(seconds);
  }
};

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Punch is left out because it ends at zero; it has its own checks below.
  for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                 Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::OutBack, Ease::OutElastic,
                 Ease::OutBounce, Ease::Spring}) {
    EXPECT_FLOAT_EQ(EaseValue(e, 0.0f), 0.0f) << static_cast<int>(e);
    EXPECT_FLOAT_EQ(EaseValue(e, 1.0f), 1.0f) << static_cast<int>(e);
    // Just before the end the curve must already be near one, or the last frame would show a
    // visible snap.
    EXPECT_NEAR(EaseValue(e, 0.999f), 1.0f, 0.05f) << static_cast<int>(e) << " jumps at the end";
  }
  EXPECT_NEAR(EaseValue(Ease::InOutSine, 0.5f), 0.5f, 1e-6);
  // InSine is 1 - cos(t * pi / 2); at one half that is 1 - cos(45 degrees), about 0.293.
  EXPECT_NEAR(EaseValue(Ease::InSine, 0.5f), 1.0f - std::sqrt(0.5f), 1e-6);
  // A spring overshoots its end before settling.
  float peak = 0;
  for (float t = 0; t <= 1; t += 0.01f) peak = std::max(peak, EaseValue(Ease::Spring, t));
  EXPECT_GT(peak, 1.02f);
  EXPECT_LT(peak, 1.2f);
  // A punch leaves and comes back.
  EXPECT_FLOAT_EQ(EaseValue(Ease::Punch, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::Punch, 1.0f), 0.0f);
  EXPECT_GT(EaseValue(Ease::Punch, 0.05f), 0.5f);
}

TEST_F(Tweens, ScaleLandsExactlyOnItsEndAndCallsCompletionOnce) {
  int done = 0;
  Tween::Scale(*obj, {2, 3, 4}, 1.0f).SetEase(Ease::InOutSine).OnComplete([&] { ++done; });
  Run(5);
  glm::vec3 mid = obj->transform().localScale;
  EXPECT_GT(mid.x, 1.0f);
  EXPECT_LT(mid.x, 2.0f);
  Run(8);
  // Compared exactly: the last step has to write the end value itself, not an interpolation that
  // comes close.
  EXPECT_EQ(obj->transform().localScale, glm::vec3(2, 3, 4));
  // The 13 frames run 0.3 s past the end, which would expose a second call.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(Tweens, GameTimeTweensStopUnderTimeScaleZeroRealTimeOnesGoOn) {
  GameObject* banner = CurrentScene().CreateObject("LevelFailedEnd");
  auto* rect = banner->AddComponent<RectTransform>();
  rect->anchoredPosition = {0, -400};
  Tween::MoveAnchored(*rect, {0, 0}, 1.0f).SetEase(Ease::Spring).SetRealTime();
  Tween::Scale(*obj, {2, 2, 2}, 1.0f);
  // The scale tween was not given SetRealTime, so it follows game time and stands still while the
  // banner finishes its second.
  Time::SetTimeScale(0.0f);
  Run(12);
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(0, 0));
  EXPECT_EQ(obj->transform().localScale, glm::vec3(1));
  Time::SetTimeScale(1.0f);
  Run(12);
  EXPECT_EQ(obj->transform().localScale, glm::vec3(2));
}

TEST_F(Tweens, PunchShakesTheScaleAndReturnsItToWhereItWas) {
  // A start other than one shows that the punch is added to the current scale. The most x could
  // reach is 0.8 + 1.5 = 2.3.
  obj->transform().localScale = {0.8f, 0.8f, 0.8f};
  Tween::PunchScale(*obj, {1.5f, 1.5f, 0}, 1.0f);
  float most = 0;
  for (int i = 0; i < 12; ++i) {
    // Short frames, 0.24 s in all, so that the early peak is not stepped over.
    rt.Frame(0.02);
    most = std::max(most, obj->transform().localScale.x);
  }
  EXPECT_GT(most, 0.8f + 1.0f);  // near the full amplitude early on
  EXPECT_FLOAT_EQ(obj->transform().localScale.z, 0.8f);
  Run(10);
  EXPECT_EQ(obj->transform().localScale, glm::vec3(0.8f));
}

TEST_F(Tweens, PunchRestartedMidShakeStillEndsAtTheOriginalScale) {
  Tween::PunchScale(*obj, {1.5f, 1.5f, 0}, 1.0f);
  for (int i = 0; i < 3; ++i) {
    rt.Frame(0.03);
    // Each restart finds the scale already displaced. If the new punch took that as its resting
    // scale, the object would end up permanently resized.
    Tween::PunchScale(*obj, {1.5f, 1.5f, 0}, 1.0f);  // opened again and again mid-shake
  }
  EXPECT_NE(obj->transform().localScale.x, 1.0f);
  Run(12);
  EXPECT_EQ(obj->transform().localScale, glm::vec3(1.0f));
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(Tweens, PingPongPulseRunsWithoutEndUntilKilled) {
  obj->transform().localScale = glm::vec3(1.0f);
  bool completed = false;
  Tween::Scale(*obj, glm::vec3(0.9f), 0.6f)
      .SetEase(Ease::InOutSine)
      .SetRealTime()
      .SetLoops(-1, LoopType::PingPong)
      .OnComplete([&] { completed = true; });
  Time::SetTimeScale(0.0001f);  // paused: a real-time pulse still beats
  Run(6);                       // 0.6 s: at the small end
  EXPECT_NEAR(obj->transform().localScale.x, 0.9f, 1e-4);
  Run(6);  // back to full size
  EXPECT_NEAR(obj->transform().localScale.x, 1.0f, 1e-4);
  // Ten more seconds, over sixteen legs of 0.6 s, to show that the loop does not run out.
  Run(100);
  EXPECT_TRUE(Tween::IsTweening(*obj));
  // Kill returns how many tweens it stopped, and it does not call the completion.
  EXPECT_EQ(Tween::Kill(*obj), 1);
  Run(3);
  EXPECT_FALSE(Tween::IsTweening(*obj));
  EXPECT_FALSE(completed);
}

TEST_F(Tweens, FillAnimatesTheImageAndDelayHoldsTheStart) {
  auto* bar = obj->AddComponent<Image>();
  bar->fillAmount = 0.2f;
  Tween::Fill(*bar, 0.8f, 1.0f).SetDelay(0.5f);
  Run(5);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.2f);
  Run(5);
  // Half a second after the delay the fill is halfway from 0.2 to 0.8. One frame is worth 0.06, so
  // the tolerance would catch a start that is a frame off.
  EXPECT_NEAR(bar->fillAmount, 0.5f, 0.02f);
  Run(6);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.8f);
}

TEST_F(Tweens, DestroyedTargetEndsItsTweenQuietly) {
  bool completed = false;
  TweenHandle h = Tween::Scale(*obj, glm::vec3(3), 1.0f).OnComplete([&] { completed = true; });
  auto* image = obj->AddComponent<Image>();
  // A second tween aims at a component of the object, which dies along with it.
  Tween::Fill(*image, 0.0f, 1.0f);
  Run(2);
  Destroy(obj);
  Run(15);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(Tweens, CompletionMayStartTheNextTween) {
  std::vector<float> order;
  Tween::MoveLocal(*obj, {1, 0, 0}, 0.2f).OnComplete([&] {
    order.push_back(obj->transform().localPosition.x);
    // Starts a tween from inside another's completion, so the tween list has to cope with growing
    // while it is being stepped.
    Tween::MoveLocal(*obj, {1, 5, 0}, 0.2f).OnComplete([&] { order.push_back(obj->transform().localPosition.y); });
  });
  Run(6);
  EXPECT_EQ(order, (std::vector<float>{1.0f, 5.0f}));
}

TEST(TweenRuntimes, ANewRuntimeStartsWithoutTheOldOnesTweens) {
  // Declared outside the block so that the handle outlives the runtime its tween ran in.
  TweenHandle old;
  {
    Runtime first;
    GameObject* g = CurrentScene().CreateObject("Old");
    old = Tween::Scale(*g, glm::vec3(2), 5.0f);
    first.Frame(0.1);
    EXPECT_TRUE(old.IsActive());
  }
  Runtime second;
  EXPECT_FALSE(old.IsActive());
  old.SetEase(Ease::Spring).Kill();  // harmless on a tween that is gone
  EXPECT_EQ(Tween::ActiveCount(), 0);
  GameObject* g = CurrentScene().CreateObject("New");
  Tween::Scale(*g, glm::vec3(2), 0.1f);
  second.Frame(0.1);
  second.Frame(0.1);
  EXPECT_EQ(g->transform().localScale, glm::vec3(2));
}

}  // namespace
}  // namespace ml
