/*
 * Enabling the display works out the star count from the stored time and restarts the reveal;
 * Update then counts `delay` down and switches on one star each time it runs out.
 */
#include "menus/game_over_star_fx.h"

#include <algorithm>

#include "core/pref_keys.h"
#include "menus/game_over_rules.h"
#include "platform/prefs.h"

namespace ml {

void starFxController::Fields(FieldVisitor& v) {
  v.Field("starFX", starFX);
  v.Field("ea", ea);
  v.Field("currentEa", currentEa);
  v.Field("delay", delay);
  v.Field("currentDelay", currentDelay);
  v.Field("isEnd", isEnd);
  v.Field("idStar", idStar);
}

void starFxController::Awake() { myStarFxController = this; }

void starFxController::OnDestroy() {
  if (myStarFxController == this) myStarFxController = nullptr;
}

void starFxController::OnEnable() {
  ea = result::StarsForTimeLeft(Prefs().GetInt(keys::Time));
  Reset();
}

void starFxController::Reset() {
  // `ea` may come from the scene set-up; never index past the star images.
  const int count = std::clamp(ea, 0, static_cast<int>(starFX.size()));
  // Only the stars about to be revealed are hidden; images beyond the count keep the state they
  // had.
  for (int i = 0; i < count; ++i)
    if (starFX[i]) starFX[i]->SetActive(false);
  currentEa = 0;
  isEnd = false;
  currentDelay = delay;
}

void starFxController::Update() {
  if (isEnd) return;
  currentDelay -= Time::deltaTime();
  if (currentDelay > 0.0f) return;
  // The end is noticed one delay after the last star: with ea 2 and delay 0.5, stars appear at
  // about 0.5 s and 1.0 s, and isEnd is set at about 1.5 s.
  if (currentEa >= ea || currentEa >= static_cast<int>(starFX.size())) {
    isEnd = true;
    currentEa = 0;
    currentDelay = delay;
    return;
  }
  currentDelay = delay;
  if (starFX[currentEa]) starFX[currentEa]->SetActive(true);
  ++currentEa;
}

}  // namespace ml
