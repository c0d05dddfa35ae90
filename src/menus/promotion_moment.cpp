#include "menus/promotion_moment.h"

#include "ads/ads_loader.h"
#include "promotion/fullscreen_cross_promotion_handler.h"

namespace ml {

namespace {
// Visits of each kind of screen in this run of the app.
int g_visits[2] = {0, 0};
}  // namespace

void PromotionMoment::Start() {
  int& visits = g_visits[static_cast<int>(kind)];
  ++visits;
  if (everyNth < 1 || visits == 1 || visits % everyNth != 0) return;
  StartCoroutine(AskLater());
}

Routine PromotionMoment::AskLater() {
  co_await WaitForSecondsRealtime{delay};
  Ask();
}

void PromotionMoment::Ask() {
  for (const Ref<GameObject>& blocker : blockers)
    if (blocker && blocker->activeInHierarchy()) return;
  AdsLoader* ads = AdsLoader::instance;
  if (!ads) return;
  if (kind == Kind::Video) {
    ads->ShowVideoCrosspromotion();
    return;
  }
  // An empty window is no promotion: it opens only once its panel holds an app.
  auto* window = FindObjectOfType<FullscreenCrossPromotionHandler>();
  if (window && window->HasApp()) ads->ShowFullScreenCrosspromotional();
}

void PromotionMoment::Fields(FieldVisitor& v) {
  v.Field("kind", kind, kKindNames);
  v.Field("delay", delay);
  v.Field("everyNth", everyNth);
  v.Field("blockers", blockers);
}

}  // namespace ml
