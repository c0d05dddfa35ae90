// A small physics scene for the physics tests: a runtime, a world, builders for ground, boxes,
// triggers and a four-wheeled body, and a component that records its callbacks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "platform/physics.h"
#include "platform/terrain.h"

namespace ml::physics_test {

// Appends "Kind:other" for every callback; an optional hook runs inside the callback.
class Recorder : public Component {
  ML_COMPONENT(Recorder)
 public:
  // Not owned, and null turns logging off. Several recorders can point at one list, so it shows
  // the order of callbacks across objects; prefix then tells their entries apart.
  std::vector<std::string>* log = nullptr;
  std::string prefix;
  std::function<void(const std::string& kind, Collider& other)> hook;
  std::vector<Collision> collisions;

  void OnTriggerEnter(Collider& o) override { Note("Enter", o); }
  void OnTriggerStay(Collider& o) override { Note("Stay", o); }
  void OnTriggerExit(Collider& o) override { Note("Exit", o); }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c);
    Note("Collide", *c.collider);
  }

 private:
  // Logs before running the hook, so the entry is already in place, and the name already read,
  // whatever the hook does to the other object. With an empty prefix, entering "Wall" gives
  // "Enter:Wall".
  void Note(const std::string& kind, Collider& o) {
    if (log) log->push_back(prefix + kind + ":" + o.gameObject().name);
    if (hook) hook(kind, o);
  }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  // Declared before the physics world, so it is constructed first and destroyed last.
  Runtime rt;
  PhysicsWorld physics;

  void Steps(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(Runtime::kFixedDeltaTime);
  }

  // The size goes on the collider, not on the transform's scale, so children added later keep
  // their own dimensions. A mass of zero or less adds no Rigidbody.
  GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, float mass = 0.0f) {
    GameObject* g = CreateGameObject(name);
    g->transform().SetPosition(pos);
    g->AddComponent<BoxCollider>()->size = size;
    if (mass > 0) g->AddComponent<Rigidbody>()->mass = mass;
    return g;
  }

  // The slab is 1 m thick and centred half a metre below y, which puts its top face at y: for y =
  // 2 it spans 1 to 2.
  GameObject* Ground(float y = 0.0f) { return Box("Ground", {0, y - 0.5f, 0}, {400, 1, 400}); }

  GameObject* Trigger(const std::string& name, glm::vec3 pos, glm::vec3 size) {
    GameObject* g = Box(name, pos, size);
    g->GetComponent<BoxCollider>()->isTrigger = true;
    return g;
  }

  // A 1500 kg body (box 1.8 × 0.6 × 4 m) with four wheels at the corners, mounts 0.1 m below it.
  struct Car {
    GameObject* root;
    Rigidbody* body;
    std::vector<WheelCollider*> wheels;
  };
  Car MakeCar(glm::vec3 pos, float mass = 1500.0f, float spring = 35000.0f) {
    Car car;
    car.root = CreateGameObject("Car");
    car.root->transform().SetPosition(pos);
    car.root->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 4.0f};
    car.body = car.root->AddComponent<Rigidbody>();
    car.body->mass = mass;
    car.body->SetCenterOfMass({0.0f, -0.2f, 0.0f});
    // Local to the body: wheels 0 and 1 sit at +z, 2 and 3 at -z, and even indices are on the -x
    // side. Tests that pick wheels by index depend on this order.
    const glm::vec3 corners[4] = {
        {-0.8f, -0.4f, 1.4f}, {0.8f, -0.4f, 1.4f}, {-0.8f, -0.4f, -1.4f}, {0.8f, -0.4f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = CreateGameObject("Wheel" + std::to_string(i), car.root);
      w->transform().localPosition = corners[i];
      auto* wc = w->AddComponent<WheelCollider>();
      wc->radius = 0.4f;
      wc->suspensionDistance = 0.3f;
      wc->suspensionSpring.spring = spring;
      wc->suspensionSpring.damper = 4500.0f;
      car.wheels.push_back(wc);
    }
    return car;
  }

  // Linear speed only: a body spinning in place reads zero.
  static float Speed(const Rigidbody& rb) { return glm::length(rb.velocity()); }
};

}  // namespace ml::physics_test
