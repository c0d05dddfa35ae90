// Cost of the UI model per frame: laying out a busy screen, hit-testing a touch on it, and
// advancing many tweens. A screen like the level selection has a few hundred elements.
#include <benchmark/benchmark.h>

#include "engine/scene/runtime.h"
#include "engine/ui/ui_hit_test.h"
#include "engine/ui/ui_layout.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace ml {
namespace {

// A canvas with `pages` pages of 15 level buttons, each with a caption and a lock icon.
void BuildScreen(int pages) {
  GameObject* canvas = CurrentScene().CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  for (int p = 0; p < pages; ++p) {
    GameObject* page = CurrentScene().CreateObject("Page", canvas);
    page->AddComponent<RectTransform>()->Stretch();
    for (int i = 0; i < 15; ++i) {
      GameObject* b = CurrentScene().CreateObject("Level", page);
      b->AddComponent<RectTransform>()->Place({0, 0}, {100.0f + 200.0f * (i % 5), 150.0f + 150.0f * (i / 5)},
                                              {150, 100});
      b->AddComponent<Image>();
      b->AddComponent<Button>()->onClick.AddListener("LevelSelection.LevelNo", i + 1, [] {});
      GameObject* lock = CurrentScene().CreateObject("Lock", b);
      lock->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {40, 40});
      lock->AddComponent<Image>();
      GameObject* caption = CurrentScene().CreateObject("Caption", b);
      caption->AddComponent<RectTransform>()->Stretch();
      caption->AddComponent<Text>()->text = std::to_string(i + 1);
    }
  }
}

void BM_LayoutUi(benchmark::State& state) {
  Runtime rt;
  BuildScreen(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(LayoutUi());
  state.SetItemsProcessed(state.iterations() * state.range(0) * 45);
}
BENCHMARK(BM_LayoutUi)->Arg(1)->Arg(4)->Arg(16);

void BM_UiHitTest(benchmark::State& state) {
  Runtime rt;
  BuildScreen(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(UiHitTest({500, 300}));
}
BENCHMARK(BM_UiHitTest)->Arg(1)->Arg(4)->Arg(16);

void BM_TweenFrame(benchmark::State& state) {
  Runtime rt;
  std::vector<GameObject*> objects;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* g = CurrentScene().CreateObject("Pulse");
    Tween::Scale(*g, glm::vec3(0.9f), 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::PingPong);
  }
  for (auto _ : state) rt.Frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenFrame)->Arg(10)->Arg(1000);

}  // namespace
}  // namespace ml
