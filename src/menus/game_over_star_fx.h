// starFxController: the result screen's stars, revealed one after another after a success.
// `ea` stars are revealed, one every `delay` seconds of game time, the first `delay` seconds after
// the display is shown.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace ml {

class starFxController : public Component {
  ML_COMPONENT(starFxController)

 public:
  // The display, set when it is created.
  inline static starFxController* myStarFxController = nullptr;

  std::vector<Ref<GameObject>> starFX;  // the star images, in reveal order
  int ea = 0;                           // stars to reveal
  int currentEa = 0;                    // stars revealed so far
  float delay = 0.0f;                   // seconds between two reveals (scene content)
  float currentDelay = 0.0f;            // seconds until the next reveal
  bool isEnd = false;                   // every star has been revealed
  int idStar = 0;                       // nothing reads it

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  // Hides the stars to be revealed and starts the reveal again.
  void Reset();
};

}  // namespace ml
