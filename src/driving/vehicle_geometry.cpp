/*
 * Turns a vehicle's setup into positions in vehicle space, keeping no state between calls. Axle,
 * wheel, floor and roof positions are plain formulas over the setup. BodyLayoutFor builds on them
 * in order: heights and widths shared by all styles, then the windscreen and cabin ends by style,
 * and last the driver's place, which is measured from the windscreen's foot.
 */
#include "driving/vehicle_geometry.h"

#include <algorithm>

namespace ml {

// Any value other than 6 counts as four wheels, so the axle count is 2 or 3 whatever the setup
// holds.
int WheelCount(const VehicleSpec& setup) { return setup.wheels == 6 ? 6 : 4; }
int AxleCount(const VehicleSpec& setup) { return WheelCount(setup) / 2; }

// With a wheelbase of 2.7 and a rear offset of 1.35 the axles stand at 1.35, -1.35 and -2.7. Any
// axle other than 0 or 1 gets the last formula.
float AxleZ(const VehicleSpec& setup, int axle) {
  if (axle == 0) return setup.wheelbase * 0.5f;
  if (axle == 1) return -setup.wheelbase * 0.5f;
  return -setup.wheelbase * 0.5f - setup.rig.RearRearAxlesOffset;
}

// Even wheels are on the left and wheel / 2 is the axle, so wheel 5 is the right one on axle 2.
glm::vec3 WheelCentre(const VehicleSpec& setup, int wheel) {
  const float x = (wheel % 2 == 0 ? -0.5f : 0.5f) * setup.track;
  return {x, 0.0f, AxleZ(setup, wheel / 2)};
}

// Out-of-range wheels are clamped, so -1 gives "FL" and 9 gives "RR2".
const char* WheelSuffix(int wheel) {
  static constexpr const char* kSuffixes[kMaxWheels] = {"FL", "FR", "RL", "RR", "RL2", "RR2"};
  return kSuffixes[std::clamp(wheel, 0, kMaxWheels - 1)];
}

float FloorHeight(const VehicleSpec& setup) { return -setup.wheelRadius + setup.groundClearance; }
float RoofHeight(const VehicleSpec& setup) { return FloorHeight(setup) + setup.bodyHeight + setup.cabinHeight; }

BodyLayout BodyLayoutFor(const VehicleSpec& s) {
  BodyLayout l;
  const float length = s.bodyLength;
  // The body is centred between the first and last axles: 0 with four wheels, but -0.675 for a
  // six-wheeler with the default wheelbase and offset.
  l.centreZ = (AxleZ(s, 0) + AxleZ(s, AxleCount(s) - 1)) * 0.5f;
  l.front = l.centreZ + length * 0.5f;
  l.back = l.centreZ - length * 0.5f;
  l.floor = FloorHeight(s);
  // Room over the tyre for its travel and a good look into the wheel well, as a lifted truck
  // has: above this nothing of the body touches a wheel.
  l.fenderLine = std::max(l.floor, s.wheelRadius + 0.2f);
  l.belt = l.floor + s.bodyHeight;
  l.roof = RoofHeight(s);
  l.halfWidth = s.bodyWidth * 0.5f;
  // A narrow tub on a narrow frame, so the wheel wells are deep and the running gear shows.
  l.tubHalf = std::min(l.halfWidth, std::max(0.45f, 0.29f * s.track));
  // The default track of 1.7 gives a tub half-width of 0.493 and rails at 0.413; below a track of
  // about 1.55 the 0.45 minimum takes over.
  l.frameHalf = l.tubHalf - 0.08f;
  l.cabinHalf = l.halfWidth - 0.04f;
  const float cabin = s.cabinHeight;
  // Each style must set all four z values; one without a case would leave them at 0.
  switch (s.style) {
    case BodyStyle::Jeep:
      l.screenFoot = l.front - 0.4f * length;
      l.screenTop = l.screenFoot - 0.16f * cabin;
      l.cabinRear = l.back + 0.04f;
      l.rearTop = l.back + 0.08f;
      break;
    case BodyStyle::Pickup:
      l.screenFoot = l.front - 0.3f * length;
      l.screenTop = l.screenFoot - 0.7f * cabin;
      l.cabinRear = l.front - 0.6f * length;
      l.rearTop = l.cabinRear + 0.08f;
      break;
    case BodyStyle::Crawler:
      l.screenFoot = l.front - 0.36f * length;
      l.screenTop = l.screenFoot - 0.25f * cabin;
      l.cabinRear = l.back + 0.3f;
      l.rearTop = l.cabinRear;
      break;
    case BodyStyle::Wagon:
      l.screenFoot = l.front - 0.3f * length;
      l.screenTop = l.screenFoot - 0.75f * cabin;
      l.cabinRear = l.back + 0.05f;
      l.rearTop = l.back + 0.25f;
      break;
    case BodyStyle::Runner:
      l.screenFoot = l.front - 0.37f * length;
      l.screenTop = l.screenFoot - 0.8f * cabin;
      l.cabinRear = l.front - 0.62f * length;
      l.rearTop = l.cabinRear + 0.1f;
      break;
    case BodyStyle::Cabover:
      // The cab is sized in metres from the nose, so a longer body lengthens only what lies behind
      // it.
      l.screenFoot = l.front - 0.06f;
      l.screenTop = l.front - 0.3f;
      l.cabinRear = l.front - 1.75f;
      l.rearTop = l.cabinRear;
      break;
    case BodyStyle::Sport:
      l.screenFoot = l.front - 0.33f * length;
      l.screenTop = l.screenFoot - 1.2f * cabin;
      l.cabinRear = l.back + 0.12f;
      l.rearTop = l.back + 0.9f;
      break;
  }
  // Left-hand drive: the driver sits on the left, a hand's width behind the dashboard.
  const float dashboard = s.style == BodyStyle::Cabover ? l.screenFoot - 0.35f : l.screenFoot - 0.1f;
  l.steeringWheel = {-l.cabinHalf * 0.45f, l.belt - 0.02f, dashboard - 0.38f};
  l.driverEye = {l.steeringWheel.x, l.belt + cabin * 0.5f, l.steeringWheel.z - 0.5f};
  return l;
}

}  // namespace ml
