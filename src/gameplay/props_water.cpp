/*
 * Activates an effect object on touching water, through solid collisions or trigger overlaps;
 * nothing here hides it again.
 */
#include "gameplay/props_water.h"

#include "gameplay/props_animal.h"

namespace ml {

void WaterSplashes::OnCollisionEnter(const Collision& collision) {
  if (!CollisionTagged(collision, "Water")) return;
  if (Transform* splash = transform().GetChild(0)) splash->gameObject().SetActive(true);
}

void ObjectOn::OnTriggerEnter(Collider& other) {
  if (other.isTrigger && other.CompareTag("Water") && Water) Water->SetActive(true);
}

}  // namespace ml
