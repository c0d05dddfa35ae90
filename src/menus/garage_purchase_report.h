// GaragePurchaseReport: tells the player services when a vehicle is bought in the garage: an
// analytics event with the vehicle's name and price, and the "vehicle_bought" achievement. It
// watches which vehicles the garage shows as owned.
#pragma once

#include <vector>

#include "platform/scene.h"
#include "services/leader_board.h"
#include "services/u_analytical.h"

namespace ml {

class GaragePurchaseReport : public Component {
  ML_COMPONENT(GaragePurchaseReport)

 public:
  Ref<LeaderBoard> Board;        // handed down by the scene
  Ref<UAnalytical> Analyticals;  // the same

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  std::vector<bool> owned_;
};

}  // namespace ml
