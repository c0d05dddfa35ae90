// Where things sit on a vehicle, worked out once from its setup so that the body, the running gear,
// the physics and the camera markers agree.
//
// Vehicle space: x right, y up, z forward; the origin is midway between the front and the (first)
// rear axle at wheel-centre height, so the ground under a vehicle at rest is at y = -wheelRadius.
// Wheel order: front left, front right, rear left, rear right, then the second rear axle's left
// and right on a six-wheeler.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "driving/vehicle_setup.h"

namespace ml {

inline constexpr int kMaxWheels = 6;

int WheelCount(const VehicleSpec& setup);  // 4 or 6
int AxleCount(const VehicleSpec& setup);   // 2 or 3
float AxleZ(const VehicleSpec& setup, int axle);
glm::vec3 WheelCentre(const VehicleSpec& setup, int wheel);  // at rest
// "FL", "FR", "RL", "RR", "RL2", "RR2": the wheel's part of its objects' names.
const char* WheelSuffix(int wheel);

float FloorHeight(const VehicleSpec& setup);  // underside of the body
float RoofHeight(const VehicleSpec& setup);

// The body's volumes along the vehicle, for one setup and its style.
struct BodyLayout {
  float centreZ = 0;              // middle of the body along z
  float front = 0, back = 0;      // z of the body's nose and tail (bumpers stand beyond them)
  float floor = 0;                // underside of the body
  float fenderLine = 0;           // above this the body may be as wide as it likes (over the tyres)
  float belt = 0;                 // window line
  float roof = 0;                 // top of the roof
  float halfWidth = 0;            // of the body above the fender line
  float tubHalf = 0;              // of the body below it, between the wheels
  float frameHalf = 0;            // x of the frame rails' middles
  float cabinHalf = 0;            // of the cabin at the window line
  float cabinRear = 0;            // z of the cabin's back
  float screenFoot = 0;           // z where the windscreen meets the bonnet or the nose
  float screenTop = 0;            // z where it meets the roof
  float rearTop = 0;              // z where the roof meets the rear window
  glm::vec3 steeringWheel{0.0f};  // the steering wheel's hub, in the cab on the left
  glm::vec3 driverEye{0.0f};
};
BodyLayout BodyLayoutFor(const VehicleSpec& setup);

}  // namespace ml
