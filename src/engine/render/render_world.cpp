/*
 * Flattens the scene's enabled components into one RenderWorld of lists by kind. The walk also
 * remembers the first sky and the first directional light, which are resolved once it ends. Most
 * lists hold plain pointers to the components, so they are valid only while those components live.
 */
#include "engine/render/render_world.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/scene/runtime.h"

namespace ml::render {
namespace {

bool Drawn(Component* c) { return c->enabled() && c->gameObject().activeInHierarchy(); }

}  // namespace

void GatherWorld(Runtime& runtime, RenderWorld& out) {
  out = RenderWorld{};
  Skybox* sky = nullptr;
  Light* sun = nullptr;
  // One walk over every active object; the component kinds are few, so test them in turn.
  runtime.FindComponents(false, [&](Component* c) {
    if (!c->enabled()) return false;
    if (auto* m = dynamic_cast<MeshRenderer*>(c)) {
      // DrawOpaque and the other mesh passes dereference the mesh unchecked and rely on this test.
      if (m->mesh) out.meshes.push_back(m);
    } else if (auto* t = dynamic_cast<Terrain*>(c)) {
      if (t->terrainData) out.terrains.push_back(t);
    } else if (auto* sm = dynamic_cast<ScatteredMeshes*>(c)) {
      if (sm->mesh && !sm->instances.empty()) out.scatters.push_back(sm);
    } else if (auto* w = dynamic_cast<WaterSurface*>(c)) {
      out.waters.push_back(w);
    } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
      if (!p->particles().empty()) out.particles.push_back(p);
    } else if (auto* o = dynamic_cast<ScreenOverlay*>(c)) {
      out.overlays.push_back(o);
    } else if (auto* cam = dynamic_cast<Camera*>(c)) {
      out.cameras.push_back(cam);
    } else if (auto* l = dynamic_cast<Light*>(c)) {
      if (l->type == Light::Type::Directional) {
        // Further directional lights are ignored; every other type is stored as a point light.
        if (!sun) sun = l;
      } else {
        glm::vec3 colour = glm::vec3(l->color) * l->intensity;
        out.pointLights.push_back({l->transform().position(), colour, std::max(l->range, 0.01f)});
      }
    } else if (auto* s = dynamic_cast<Skybox*>(c)) {
      if (!sky) sky = s;
    }
    return false;
  });
  // Cameras of equal depth keep the order in which they were found.
  std::stable_sort(out.cameras.begin(), out.cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

  // Supplies the sky's values when the scene has none.
  Skybox defaults;
  const Skybox& s = sky ? *sky : defaults;
  // Values are matched by position, so their order must follow the sky struct.
  out.sky = {glm::vec3(s.skyTop),
             glm::vec3(s.skyHorizon),
             glm::vec3(s.fogColor),
             glm::vec3(s.ambient),
             s.fogStart,
             s.fogEnd,
             glm::vec3(s.mountainsColor),
             glm::vec3(s.hillsColor),
             glm::vec3(s.cloudColor),
             s.mountainsHeight,
             s.hillsHeight,
             s.cloudCover,
             s.cloudSpeed};
  if (sun && Drawn(sun)) {
    glm::vec3 d = sun->transform().forward();
    // Normalizing a zero vector would give NaN, so a degenerate direction becomes straight down.
    out.sun.direction = glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec3(0, -1, 0);
    out.sun.colour = glm::vec3(sun->color) * sun->intensity;
    out.sun.shadows = sun->shadows;
  } else {
    // Without a sun, the direction from the reset above is kept and only brought to unit length.
    out.sun.direction = glm::normalize(out.sun.direction);
  }
}

}  // namespace ml::render
