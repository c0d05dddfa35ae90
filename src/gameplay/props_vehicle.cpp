#include "gameplay/props_vehicle.h"

#include "gameplay/props_car_broke.h"
#include "gameplay/props_ground_probe.h"
#include "platform/deform.h"
#include "platform/physics.h"

namespace ml {

void AttachVehicleProps(GameObject& vehicle) {
  auto* deformer = vehicle.AddComponent<MeshDeformer>();
  if (Transform* body = vehicle.transform().Find("Body")) deformer->target = &body->gameObject();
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
