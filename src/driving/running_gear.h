// Builds a vehicle's running gear from its setup and hands it to a SuspensionOffroadCar.
//
// The part tree, under the vehicle's root (names in quotes; FL .. RR2 is the wheel's suffix):
//   "Chassis" (the frame)
//     "CenterMiddle" (transfer case) > "CenterLeft", "CenterRight" (rock sliders),
//         "FrontCardan1" > "FrontCardan2", "RearCardan1" > "RearCardan2"
//     "FrontLeftAxle" > "AxleEndFL" > "KnuckleFL" > "SteeringJoint1FL" (hub) > "WheelModelFL"
//                                   > "SteeringJoint2FL", "AbsorberDownFL", "Arm2FL"
//                     > "FrontMiddleAxle" > "FrontCardan4" > "FrontCardan3"
//                                         > "FrontRightAxle" > "AxleEndFR" > (the same for FR)
//     "RearLeftAxle" > "AxleEndRL" > "SteeringJoint1RL" > "WheelModelRL", ...
//                    > "RearMiddleAxle" > "RearCardan4" > "RearCardan3", "RearRightAxle" > ...
//     (six wheels) "RearRearLeftAxle" ... with "RearRearCardan1" .. "RearRearCardan4"
//     "AbsorberUpFL" > "SpringFL", "Arm1FL" (one of each per wheel, on the frame)
//     "Steering" (the steering box) > "SteeringShaft1", "SteeringShaft2", "SteeringRod" > "TieRod3"
//     "SteeringWheel" (in the cab)
//   "TieRod1" and "TieRod4" ride on "KnuckleFL", "TieRod2" on "KnuckleFR".
// Each axle's middle and right-hand parts are laid out along the axle, so the axle tilts as one
// beam when one wheel rises. The rest positions make the wheels stand where the wheel colliders
// stand when the tuning values are the setup's.
#pragma once

#include <vector>

#include "driving/vehicle_setup.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace ml {

class SuspensionOffroadCar;

// Adds the running gear under `root` and a SuspensionOffroadCar on it, wired to the parts, to
// `colliders` (one per wheel, in wheel order, children of root) and to `carBody` (may be null),
// laid out at the setup's tuning. Drawn with `material`.
SuspensionOffroadCar* BuildRunningGear(GameObject& root, const VehicleSpec& setup,
                                       const std::vector<WheelCollider*>& colliders, GameObject* carBody,
                                       const MaterialPtr& material);

}  // namespace ml
