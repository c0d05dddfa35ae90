// OnRewardedComplete: turns a watched rewarded video into cash, once per free-cash request.
//
// Every network calls GiveReward when one of its rewarded videos has been watched to the end,
// whichever event asked for it; only a pending free-cash request ("FreeCash" = 1, set by
// AdsLoader::FreeCash) pays, 100 cash, and clears the request. So a request whose video never
// showed stays pending, and the next watched rewarded video (a restart video, say) pays it.
// The first copy is the holder for the whole run; a later copy removes its object.
#pragma once

#include "platform/scene.h"

namespace ml {

class OnRewardedComplete : public Component {
  ML_COMPONENT(OnRewardedComplete)

 public:
  inline static OnRewardedComplete* instance = nullptr;
  static constexpr int kFreeCashReward = 100;

  void Awake() override;
  void OnDestroy() override;
  bool WantsFrameCalls() const override { return false; }

  void GiveReward();
};

// What every adapter calls for a watched rewarded video: GiveReward on the holder, or an error in
// the log when the scene lacks one (the reward then stays owed).
void GrantReward();

}  // namespace ml
