#include "gameplay/props_vehicle.h"

#include "gameplay/props_car_broke.h"
#include "gameplay/props_ground_probe.h"
#include "platform/deform.h"
#include "platform/physics.h"

namespace ml {

namespace {
// How hard a knock must be to hurt a vehicle (m/s of jolt, see platform/deform.h). A crash into
// a rock at about 30 km/h dents the body and breaks the windows; a graze or a bump does not. The
// ground is what a vehicle is built for: the landing of a final jump (about 7.5 m/s down, of
// which the springs leave at most 6.5 to the body) and the island's rim stopping it are no
// damage; a fall from about 5 m up is.
constexpr float kCrashJolt = 5.0f;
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
