// MenuPrompts: what the main menu asks a player by itself, one thing at a time and only once the
// privacy step is done (the notice accepted, its panels closed). First the profile: the profile
// dialog's object is switched on, and its loginScript opens the dialog for a player without a
// profile. Later, once a run, the rating dialog: after three finished levels, for a player with
// a profile who has not rated yet, a moment after the menu settles with no dialog open.
#pragma once

#include "menus/login_script.h"
#include "platform/scene.h"
#include "services/rate_us.h"

namespace ml {

class MenuPrompts : public Component {
  ML_COMPONENT(MenuPrompts)

 public:
  static constexpr int kLevelsBeforeRating = 3;
  static constexpr float kSettleSeconds = 1.5f;  // real seconds the menu is idle before asking

  Ref<GameObject> Profile;  // the loginScript's object, off until the privacy step is done
  Ref<loginScript> Login;
  Ref<RateUs> Rating;

  void Fields(FieldVisitor& v) override;
  void Update() override;

  // The rating is asked for once a run at most; tests start a new run with ForgetThisRun.
  static void ForgetThisRun() { ratingAsked_ = false; }

 private:
  bool PrivacyStepDone() const;
  bool AnyDialogOpen() const;
  bool RatingDue() const;
  float idle_ = 0.0f;
  inline static bool ratingAsked_ = false;
};

}  // namespace ml
