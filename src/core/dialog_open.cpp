/*
 * Starts a punch-scale tween on the first child, in x and y only.
 */
#include "core/dialog_open.h"

#include "platform/scene.h"
#include "platform/tween.h"

namespace ml {

void PunchOpen(GameObject& dialog) {
  if (Transform* card = dialog.transform().GetChild(0)) Tween::PunchScale(card->gameObject(), {1.5f, 1.5f, 0.0f}, 1.0f);
}

}  // namespace ml
