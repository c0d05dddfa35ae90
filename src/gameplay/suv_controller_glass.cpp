// The window paint of the mission triggers' vehicle, in a file of its own: it needs the render
// seam, which the rest of the mission triggers (physics callbacks) does not.
#include "gameplay/suv_controller.h"
#include "platform/render.h"

namespace ml {

void SuvController::Start() {
  if (GlassMaterial) GlassMaterial->color = GlassColor;
}

}  // namespace ml
