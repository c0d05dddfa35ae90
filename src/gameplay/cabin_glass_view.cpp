#include "gameplay/cabin_glass_view.h"

#include <cmath>

#include "gameplay/game_manager.h"
#include "platform/render.h"

namespace ml {

bool InCabin(const glm::vec3& p) {
  // The cabin of the line-up's bodies: a little over a metre each side, from the axle line up to
  // the roof, from the front wheels to the back seats.
  return std::abs(p.x) < 1.1f && p.y > -0.2f && p.y < 2.2f && p.z > -1.6f && p.z < 1.8f;
}

void CabinGlassView::LateUpdate() {
  GameManager* gm = GameManager::instance;
  GameObject* car = gm ? gm->ActiveVehicle.get() : nullptr;
  if (!car || !gm->MainCam) return;
  inside = InCabin(car->transform().InverseTransformPoint(gm->MainCam->transform().position()));
  for (ScreenOverlay* overlay : car->GetComponentsInChildren<ScreenOverlay>(true))
    if (overlay->enabled() != inside) overlay->SetEnabled(inside);
}

void CabinGlassView::Fields(FieldVisitor& v) { v.Field("inside", inside); }

}  // namespace ml
