// Everything that makes one vehicle of the garage what it is: looks, price, chassis, suspension,
// tyres, the running gear's tuning, drive numbers and engine note. Read from content/vehicles.toml
// (see vehicle_catalog.h); the defaults below are a sensible mid-size off-roader, used for any key
// a vehicle leaves out.
#pragma once

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace ml {

// The shape of the body (vehicle_body.h draws each).
enum class BodyStyle {
  Jeep,     // short, upright, open wheels, soft top
  Pickup,   // cab and an open bed
  Crawler,  // a tub in a tube cage on huge tyres
  Wagon,    // a long roof to the tail
  Runner,   // a desert pickup: long bonnet, short bed, wide flares
  Cabover,  // a cab over the front axle and a camper box behind
  Sport,    // a low, raked, fast SUV
};
inline constexpr const char* kBodyStyleNames[] = {"jeep", "pickup", "crawler", "wagon", "runner", "cabover", "sport"};

// Where the spare wheel rides.
enum class SpareWheel { None, Rear, Bed, Roof };
inline constexpr const char* kSpareWheelNames[] = {"none", "rear", "bed", "roof"};

// The running gear's tuning values: the fields of the same names on SuspensionOffroadCar, and where
// the tuning panel's sliders start. The vehicle is laid out so that at these values its wheels
// stand at `track` and `wheelbase`; moving a slider moves them from there.
struct RigTuning {
  float SuspensionWidth = 0.1f;          // m each side; the panel goes from 0.05 to 0.3
  float FrontAxleOffset = 0.0f;          // m forward; -0.07 to 0.3
  float RearAxlesOffset = 0.0f;          // m back; -0.14 to 0.3
  float RearRearAxlesOffset = 1.35f;     // six wheels: the second rear axle is this far behind the first
  float AbsorbersOffset = 0.05f;         // m the shock absorbers' tops lean in; 0 to 0.3
  float CenterHeight = 0.0f;             // m the transfer case sits up; -0.1 to 0.1
  glm::vec3 SteeringWheelOffset{0.0f};   // m; each -0.1 to 0.1
  float SteeringSpeed = 120.0f;          // degrees per second the shown steering follows; 70 to 200
  float SteeringAngleMultiplier = 3.0f;  // turns of the steering column per turn of the front wheels
};

struct VehicleSpec {
  std::string name = "Vehicle";
  BodyStyle style = BodyStyle::Jeep;
  int price = 0;  // cash

  // Garage bars, 0..100.
  int speedStat = 50, accelerationStat = 50, handlingStat = 50, gripStat = 50;

  // Chassis (metres, kilograms). Wheelbase: front to (first) rear axle; track: left to right wheel
  // centre. Six wheels put a second rear axle RearRearAxlesOffset behind the first.
  int wheels = 4;  // 4 or 6
  float mass = 1600.0f;
  float wheelbase = 2.7f;
  float track = 1.7f;
  float bodyLength = 4.5f;
  float bodyWidth = 1.9f;
  float bodyHeight = 0.85f;                    // lower body, from its floor to the window line
  float cabinHeight = 0.65f;                   // window line to roof
  float groundClearance = 0.65f;               // ground to the floor of the body, at rest
  glm::vec3 centerOfMass{0.0f, -0.15f, 0.0f};  // marker position, relative to the axle centre

  // Wheels and suspension.
  float wheelRadius = 0.42f;
  float wheelWidth = 0.3f;
  float wheelMass = 25.0f;
  float suspensionDistance = 0.3f;  // travel
  float spring = 35000.0f;          // N/m
  float damper = 4500.0f;           // N·s/m
  float springTarget = 0.5f;        // rest point along the travel (0 extended .. 1 compressed)
  float forwardStiffness = 1.0f;    // tyre grip factors
  float sidewaysStiffness = 1.0f;
  RigTuning rig;

  // Drive (the drive controller's fields).
  float MotorPower = 900.0f;      // N·m per wheel at full throttle from standstill
  float SteeringAngle = 30.0f;    // degrees
  float BrakingTorque = 2500.0f;  // N·m per wheel
  float MaxSpeed = 25.0f;         // m/s

  // Engine sound.
  float enginePitch = 1.0f;  // the engine sound's pitchMultiplier

  // Looks: colours (linear RGBA) and what the body carries.
  glm::vec4 paint{0.75f, 0.2f, 0.15f, 1.0f};
  glm::vec4 trim{0.12f, 0.12f, 0.13f, 1.0f};  // bumpers, flares, roof rack
  glm::vec4 rim{0.7f, 0.7f, 0.72f, 1.0f};
  glm::vec4 coil{0.85f, 0.12f, 0.08f, 1.0f};  // coil springs
  glm::vec4 shock{0.95f, 0.75f, 0.1f, 1.0f};  // shock absorber bodies
  int rimSpokes = 6;                          // 0: a steel wheel with round holes
  SpareWheel spareWheel = SpareWheel::Rear;
  bool roofRack = false;
  bool lightBar = false;
  bool snorkel = false;
};

// Wheel and collider sizes as the tuning panel sees them: the collider's radius is
// WheelsRadius x kWheelRadiusUnit, and the drawn wheel is built kWheelWidthUnit wide and scaled by
// WheelsWidth across.
inline constexpr float kWheelRadiusUnit = 0.4f;  // the rig's wheel-size step relies on it
inline constexpr float kWheelWidthUnit = 0.25f;
inline float WheelsRadiusOf(const VehicleSpec& s) { return s.wheelRadius / kWheelRadiusUnit; }
inline float WheelsWidthOf(const VehicleSpec& s) { return s.wheelWidth / kWheelWidthUnit; }

}  // namespace ml
