// The broken-glass overlay belongs to the view from behind the windscreen: seen from outside
// (the follow and chase cameras) a cracked screen over the whole picture reads as the player's
// own screen broken. `CabinGlassView` lets the active vehicle's screen overlays draw only while
// the main camera is inside the vehicle's cabin.
#pragma once

#include <glm/vec3.hpp>

#include "platform/scene.h"

namespace ml {

// Whether a point in the vehicle's own space (origin between the axles at wheel-centre height,
// +z forward, metres) lies in the cabin, where a driver's eyes would be.
bool InCabin(const glm::vec3& vehicleLocal);

class CabinGlassView final : public Component {
  ML_COMPONENT(CabinGlassView)
 public:
  bool inside = false;  // the main camera is in the cabin now

  void LateUpdate() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace ml
