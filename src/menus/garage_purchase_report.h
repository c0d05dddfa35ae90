// GaragePurchaseReport: tells the player services, through the ad scheduler, when a vehicle is
// bought in the garage: an analytics event with the vehicle's name and price, and the
// "vehicle_bought" achievement. It watches which vehicles the garage shows as owned.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace ml {

class GaragePurchaseReport : public Component {
  ML_COMPONENT(GaragePurchaseReport)

 public:
  void Start() override;
  void Update() override;

 private:
  std::vector<bool> owned_;
};

}  // namespace ml
