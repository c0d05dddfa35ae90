#include "gameplay/props_vehicle.h"

#include "gameplay/props_car_broke.h"
#include "gameplay/props_ground_probe.h"
#include "platform/deform.h"
#include "platform/physics.h"

namespace ml {

namespace {
// How hard a knock must be to hurt a vehicle (m/s of jolt, see platform/deform.h). The wheels and
// springs take part of any knock, so the body feels less than the speed of the hit: a rock met at
// about 30 km/h (8 m/s) jolts it by some 3.5 m/s and breaks the windows; a nudge at walking pace
// (1.5) or the road's bumps (under 1) do not. The ground is what a vehicle is built for: the
// landing of a final jump jolts the body upwards by at most 3.5 m/s, a fall from 6 m by 9.
constexpr float kCrashJolt = 3.0f;
constexpr float kFallJolt = 8.0f;
}  // namespace

void AttachVehicleProps(GameObject& vehicle) {
  auto* deformer = vehicle.AddComponent<MeshDeformer>();
  if (Transform* body = vehicle.transform().Find("Body")) deformer->target = &body->gameObject();
  deformer->impactThreshold = kCrashJolt;
  deformer->groundTag = "Terrain";
  deformer->groundImpactThreshold = kFallJolt;
  vehicle.AddComponent<CarBroke>();
  auto* probe = vehicle.AddComponent<WheelHitCollider>();
  auto wheel = [&](const char* name) -> WheelCollider* {
    Transform* t = vehicle.transform().Find(name);
    return t ? t->gameObject().GetComponent<WheelCollider>() : nullptr;
  };
  probe->WheelBL = wheel("WheelRL");
  probe->WheelFR = wheel("WheelFR");
}

}  // namespace ml
