// The parts of the test fixture that need the render seam.
#include "gameplay/suv_controller.h"
#include "platform/render.h"

namespace ml::gptest {

void AddGlassWindows(GameObject& windows) {
  windows.AddComponent<MeshRenderer>()->material = MakeMaterial("Glass", {0.5f, 0.6f, 0.7f, 0.4f});
}

glm::vec4 GlassColourOf(const SuvController& suv) {
  return suv.GlassMaterial ? suv.GlassMaterial->color : glm::vec4(-1.0f);
}

}  // namespace ml::gptest
