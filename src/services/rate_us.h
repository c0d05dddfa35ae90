// RateUs: the star-rating dialog. The player taps a star; four or more offer Submit, which opens
// the game's own page in the app store and records that the player rated (the dialog never opens
// again); fewer offer only Thanks, which closes it. What opens the dialog and how its buttons
// reach these operations is set by the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ml {

class RateUs : public Component {
  ML_COMPONENT(RateUs)

 public:
  // The last created dialog (not read by the game).
  inline static RateUs* instance = nullptr;

  std::shared_ptr<Sprite> star;        // an empty star
  std::shared_ptr<Sprite> FilledStar;  // a filled star
  std::vector<Ref<Button>> Stars;      // one a star, in rating order (the first is one star)
  Ref<GameObject> ThanksButton;
  Ref<GameObject> SubmitButton;
  Ref<GameObject> MainPanel;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  // Opens the dialog with every star filled, unless the player has rated already.
  void OpenRateUs();
  // `value` is the number of the star pressed (1 for the first).
  void Rate(std::int32_t value);
  void Submit();
  void Thanks();
  void Close();

 private:
  void ShowStars(std::int32_t filled);
};

}  // namespace ml
