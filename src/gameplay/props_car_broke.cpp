#include "gameplay/props_car_broke.h"

#include <glm/vec4.hpp>

#include "gameplay/game_manager.h"
#include "gameplay/suv_controller.h"
#include "platform/audio.h"
#include "platform/render.h"

namespace ml {

// Subscribed while enabled (not only once when created), so switching the component off and on
// again does not leave the windows unbreakable.
void CarBroke::OnEnable() {
  if (listener_) return;
  deformer_ = GetComponent<MeshDeformer>();
  if (deformer_) listener_ = deformer_->AddDeformListener([this](MeshDeformer& d) { OnDeform(d); });
}

void CarBroke::OnDisable() {
  if (deformer_ && listener_) deformer_->RemoveDeformListener(listener_);
  listener_ = 0;
  deformer_ = nullptr;
}

void CarBroke::OnDeform(MeshDeformer& deformer) {
  value = deformer.structuralDamage();
  if (value <= kBreakDamage) return;
  GameManager* gm = GameManager::instance;
  if (!gm || !gm->ActiveVehicle) return;
  auto* suv = gm->ActiveVehicle->GetComponent<SuvController>();
  if (!suv) return;
  if (suv->GlassBrake) suv->GlassBrake->Play();
  if (suv->GlassMaterial) suv->GlassMaterial->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.0f);
  if (suv->Glass) suv->Glass->SetActive(true);
}

}  // namespace ml
