// The world-prop components a player vehicle carries: the dent model (MeshDeformer on the body,
// with CarBroke for the windows) and the ground probe (WheelHitCollider on the rear-left and
// front-right wheels).
#pragma once

#include "platform/scene.h"

namespace ml {

// Adds them to a vehicle built by BuildVehicle (children "Body", "WheelRL", "WheelFR"); parts
// that are missing are left out. Call before the vehicle wakes.
void AttachVehicleProps(GameObject& vehicle);

}  // namespace ml
