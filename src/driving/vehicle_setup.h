// Everything that makes one vehicle of the garage what it is: looks, price, chassis, suspension,
// tyres, drive numbers and engine note. Read from content/vehicles.toml (see vehicle_catalog.h);
// the defaults below are a sensible mid-size SUV, used for any key a vehicle leaves out.
#pragma once

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace ml {

enum class BodyStyle { Suv, Pickup, Truck };

struct VehicleSpec {
  std::string name = "Vehicle";
  BodyStyle style = BodyStyle::Suv;
  int price = 0;  // cash

  // Garage bars, 0..100.
  int speedStat = 50, accelerationStat = 50, handlingStat = 50, gripStat = 50;

  // Chassis (metres, kilograms). Wheelbase: front to rear axle; track: left to right wheel centre.
  float mass = 1600.0f;
  float wheelbase = 2.7f;
  float track = 1.6f;
  float bodyLength = 4.5f;
  float bodyWidth = 1.9f;
  float bodyHeight = 0.85f;                    // lower body, from its floor to the window line
  float cabinHeight = 0.65f;                   // window line to roof
  float groundClearance = 0.32f;               // ground to the floor of the body, at rest
  glm::vec3 centerOfMass{0.0f, -0.15f, 0.0f};  // marker position, relative to the axle centre

  // Wheels and suspension.
  float wheelRadius = 0.4f;
  float wheelWidth = 0.3f;
  float wheelMass = 25.0f;
  float suspensionDistance = 0.3f;  // travel
  float spring = 35000.0f;          // N/m
  float damper = 4500.0f;           // N·s/m
  float springTarget = 0.5f;        // rest point along the travel (0 extended .. 1 compressed)
  float forwardStiffness = 1.0f;    // tyre grip factors
  float sidewaysStiffness = 1.0f;

  // Drive (the drive controller's fields).
  float MotorPower = 900.0f;      // N·m per wheel at full throttle from standstill
  float SteeringAngle = 30.0f;    // degrees
  float BrakingTorque = 2500.0f;  // N·m per wheel
  float MaxSpeed = 25.0f;         // m/s

  // Engine sound.
  float enginePitch = 1.0f;  // the engine sound's pitchMultiplier

  // Colours (linear RGBA).
  glm::vec4 paint{0.75f, 0.2f, 0.15f, 1.0f};
  glm::vec4 trim{0.12f, 0.12f, 0.13f, 1.0f};  // bumpers, arches, roof rack
  glm::vec4 rim{0.7f, 0.7f, 0.72f, 1.0f};
};

}  // namespace ml
