/*
 * Assembles an animal from boxes sized by its kind's proportions. The root stays inactive while
 * the visual parts, physics and behaviour components are added, then is activated as the last
 * step, so that RagdollToggle finds the head and tail when it gathers colliders and bodies. The
 * root's y = 0 is the hoof level and every height is measured up from there.
 */
#include "gameplay/props_animal_body.h"

#include <cctype>

#include "gameplay/level_visuals.h"
#include "gameplay/props_animal.h"
#include "platform/animator.h"
#include "platform/physics.h"

namespace ml {

namespace {

glm::vec4 Rgba(const glm::vec3& c) { return {c.x, c.y, c.z, 1.0f}; }

// The object sits at the joint `at` and only its box is shifted by `offset`, so turning the object
// swings the part about that joint.
GameObject* Part(Scene& scene, GameObject& root, const char* name, const glm::vec3& at, const glm::vec3& size,
                 const glm::vec3& offset, const glm::vec4& colour) {
  GameObject* g = scene.CreateObject(name, &root);
  g->transform().localPosition = at;
  AddBoxVisual(*g, size, colour, offset);
  return g;
}

// A part that falls loose when the animal goes down: its own box and body, idle until then.
void MakeLoose(GameObject& part, const glm::vec3& centre, const glm::vec3& size, float mass) {
  // RagdollToggle later flips the kinematic and collision flags together for every part it
  // gathered.
  auto* box = part.AddComponent<BoxCollider>();
  box->center = centre;
  box->size = size;
  auto* rb = part.AddComponent<Rigidbody>();
  rb->mass = mass;
  rb->isKinematic = true;
  rb->detectCollisions = false;
}

}  // namespace

AnimalShape AnimalShapeOf(const std::string& kind) {
  AnimalShape s;
  if (kind == "cow") {
    // Values follow the member order: length, width, depth, leg, mass, colour. A cow's back is
    // thus 0.85 + 0.75 = 1.6 m high.
    s = {2.0f, 0.8f, 0.85f, 0.75f, 450.0f, {0.92f, 0.9f, 0.86f}};
  } else if (kind == "sheep") {
    s = {1.0f, 0.6f, 0.55f, 0.45f, 60.0f, {0.93f, 0.92f, 0.85f}};
  }
  return s;
}

GameObject* BuildAnimal(Scene& scene, GameObject* parent, const std::string& kind, const glm::vec3& position,
                        float yawDegrees, float walk, const glm::vec2& zone) {
  const AnimalShape s = AnimalShapeOf(kind);
  GameObject* root = scene.CreateObject(kind == "cow" || kind == "sheep" ? kind : "deer", parent);
  root->SetActive(false);  // wakes complete, with every part in place
  root->name[0] = static_cast<char>(std::toupper(root->name[0]));
  root->tag = "Animal";
  root->transform().localPosition = position;
  root->transform().SetEulerAngles({0.0f, yawDegrees, 0.0f});

  const glm::vec4 coat = Rgba(s.colour), dark = Rgba(s.colour * 0.45f);
  const float back = s.leg + s.depth;
  Part(scene, *root, "Body", {0, s.leg + s.depth * 0.5f, 0}, {s.width, s.depth, s.length}, {}, coat);
  const float legW = s.width * 0.22f;
  const char* legs[] = {"LegFL", "LegFR", "LegBL", "LegBR"};
  for (int i = 0; i < 4; ++i) {
    // Even indices go to -x, odd ones to +x, and the first two to the front. For a deer the leg is
    // 0.099 m wide and x is 0.1755 either way, which puts its outer face flush with the torso's
    // side.
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (s.width * 0.5f - legW * 0.5f);
    const float z = (i < 2 ? 1.0f : -1.0f) * (s.length * 0.5f - legW);
    Part(scene, *root, legs[i], {x, s.leg, z}, {legW, s.leg, legW}, {0, -s.leg * 0.5f, 0}, dark);
  }
  // The head hangs from the neck at the front; the tail from the back.
  const glm::vec3 headSize{s.width * 0.6f, s.depth * 0.7f, s.length * 0.35f};
  // Used for both the visual box and the collider, so the two coincide.
  const glm::vec3 headAt{0, headSize.y * 0.3f, headSize.z * 0.5f};
  GameObject* h = Part(scene, *root, "Head", {0, back, s.length * 0.5f + 0.02f}, headSize, headAt, coat);
  MakeLoose(*h, headAt, headSize, s.mass * 0.08f);
  const glm::vec3 tailSize{0.08f, 0.08f, s.length * 0.25f};
  const glm::vec3 tailAt{0, 0, -tailSize.z * 0.5f};
  GameObject* t = Part(scene, *root, "Tail", {0, back - 0.05f, -s.length * 0.5f - 0.02f}, tailSize, tailAt, dark);
  MakeLoose(*t, tailAt, tailSize, s.mass * 0.02f);

  auto* rb = root->AddComponent<Rigidbody>();
  rb->mass = s.mass;
  rb->angularDrag = 4.0f;  // walks upright; tips over only when hit
  auto* bodyBox = root->AddComponent<BoxCollider>();
  // Half the back height as centre makes the box reach from the hooves to the back: 0 to 1.3 m for
  // a deer.
  bodyBox->center = {0, back * 0.5f, 0};
  bodyBox->size = {s.width, back, s.length};
  auto* zoneBox = root->AddComponent<BoxCollider>();
  zoneBox->isTrigger = true;
  zoneBox->center = {0, 1.5f, walk * 0.5f};
  zoneBox->size = {zone.x, 3.0f, zone.y};

  root->AddComponent<Animator>()->rig = Animator::Rig::FourLegged;
  // Off from the start, otherwise the animal would walk as soon as the root is activated.
  root->AddComponent<AnimalMove>()->SetEnabled(false);
  root->AddComponent<RagdollToggle>();
  root->SetActive(true);
  return root;
}

}  // namespace ml
