#include "ads/on_rewarded_complete.h"

#include "core/cash_rules.h"
#include "core/pref_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace ml {

void OnRewardedComplete::Awake() {
  if (!instance)
    instance = this;
  else
    Destroy(&gameObject());
}

void OnRewardedComplete::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void OnRewardedComplete::GiveReward() {
  PreferenceStore& prefs = Prefs();
  if (prefs.GetInt(keys::FreeCash, 0) != 1) return;
  prefs.SetInt(keys::FreeCash, 0);
  prefs.SetInt(keys::Earning, cash::AddSaturating(prefs.GetInt(keys::Earning), kFreeCashReward));
  // Cash a player watched a video for is earned: on disk before the game goes on.
  prefs.Flush();
}

}  // namespace ml

namespace ml {

void GrantReward() {
  if (OnRewardedComplete::instance)
    OnRewardedComplete::instance->GiveReward();
  else
    Log::Error("No OnRewardedComplete in the scene: a watched rewarded video pays nothing");
}

}  // namespace ml
