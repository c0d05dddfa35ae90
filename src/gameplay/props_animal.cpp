#include "gameplay/props_animal.h"

#include "platform/time.h"

namespace ml {

bool CollisionTagged(const Collision& collision, std::string_view tag) {
  if (collision.CompareTag(tag)) return true;
  return collision.rigidbody && collision.rigidbody->gameObject().CompareTag(tag);
}

void AnimalMove::Update() {
  if (IsReached) {
    // The vehicle passing through the crossing again sets "Run" once more; an animal that has
    // stopped stays idle rather than running on the spot.
    if (!down_)
      if (auto* animator = GetComponent<Animator>(); animator && animator->GetBool("Run"))
        animator->SetBool("Run", false);
    return;
  }
  Transform& t = transform();
  t.Translate(t.forward() * (kWalkSpeed * Time::deltaTime()), /*worldSpace=*/true);
}

void AnimalMove::OnCollisionEnter(const Collision& collision) {
  if (CollisionTagged(collision, "AnimalStop")) {
    if (!IsReached) StopAtLine();
  } else if (CollisionTagged(collision, "Player")) {
    // An animal already lying loose is not knocked down a second time.
    if (!down_) HitByVehicle();
  }
}

void AnimalMove::StopAtLine() {
  if (auto* animator = GetComponent<Animator>()) {
    animator->SetBool("Run", false);
    animator->SetBool("Idle", true);
  }
  IsReached = true;
  StartCoroutine(HideLater());
}

void AnimalMove::HitByVehicle() {
  if (auto* animator = GetComponent<Animator>()) {
    animator->SetBool("Run", false);
    animator->SetBool("Die", true);
  }
  if (auto* ragdoll = GetComponent<RagdollToggle>()) ragdoll->RagdollActive(true);
  down_ = true;
  const bool hadStopped = IsReached;
  IsReached = true;
  // An animal that had already stopped at its line is on its way out already.
  if (!hadStopped) StartCoroutine(HideLater());
}

Routine AnimalMove::HideLater() {
  co_await WaitForSecondsRealtime{kHideSeconds};
  gameObject().SetActive(false);
}

void RagdollToggle::Awake() {
  Animator = GetComponent<ml::Animator>();
  ChildrenCollider.clear();
  ChildrenRigidbody.clear();
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) ChildrenCollider.emplace_back(c);
  for (Rigidbody* rb : gameObject().GetComponentsInChildren<Rigidbody>(true)) ChildrenRigidbody.emplace_back(rb);
}

void RagdollToggle::Start() {
  RagdollActive(false);
  if (Animator) Animator->SetEnabled(true);
  // The animated body: the object's own box colliders (its body, and the crossing's sensing zone)
  // and its own rigid body, which carries every part along.
  for (BoxCollider* box : gameObject().GetComponents<BoxCollider>()) box->SetEnabled(true);
  if (auto* rb = GetComponent<Rigidbody>()) {
    rb->isKinematic = false;
    rb->detectCollisions = true;
  }
}

void RagdollToggle::RagdollActive(bool active) {
  if (Animator) Animator->SetEnabled(false);
  for (auto& c : ChildrenCollider)
    if (c) c->SetEnabled(active);
  const glm::vec3 push = transform().forward() * explodedforce;
  for (auto& rb : ChildrenRigidbody) {
    if (!rb) continue;
    rb->detectCollisions = active;
    rb->isKinematic = !active;
    rb->AddForce(push);
  }
}

}  // namespace ml
