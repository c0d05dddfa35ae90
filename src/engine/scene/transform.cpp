// Transform hierarchy maths. World values are recomputed through the parent chain on every
// read: trees are shallow here and this keeps the data model free of dirty flags.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/scene/runtime.h"
#include "platform/scene.h"

namespace ml {

namespace {
glm::mat4 Compose(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(r);
  return glm::scale(m, s);
}
}  // namespace

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  Runtime::StructureChanged();
  for (Transform* t = newParent; t; t = t->parent_)
    if (t == this) return;  // would make a cycle
  glm::vec3 worldPos = position();
  glm::quat worldRot = rotation();
  glm::vec3 worldScale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    localScale = worldScale / glm::max(ps, glm::vec3(1e-6f));
  }
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty() && at) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->gameObject().name == part && !c->gameObject().DestroyRequested()) {
        next = c;
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at == this ? nullptr : at);
}

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 m = Compose(localPosition, localRotation, localScale);
  return parent_ ? parent_->localToWorldMatrix() * m : m;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
  // Up the chain point by point: exactly the matrix product, at a fraction of its cost (physics
  // and cameras ask for world positions of hundreds of objects every step).
  glm::vec3 p = localPosition;
  for (const Transform* t = parent_; t; t = t->parent_) p = t->localPosition + t->localRotation * (t->localScale * p);
  return p;
}

void Transform::SetPosition(const glm::vec3& world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
  glm::quat q = localRotation;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation * q;
  return q;
}

void Transform::SetRotation(const glm::quat& world) {
  localRotation = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Transform::lossyScale() const {
  glm::vec3 sc = localScale;
  for (const Transform* t = parent_; t; t = t->parent_) sc *= t->localScale;
  return sc;
}

namespace {
// Y (yaw), then X (pitch), then Z (roll): the usual order for a Y-up world.
glm::quat FromEulerDegrees(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}
glm::vec3 ToEulerYXZ(const glm::quat& q) {
  // Extract yaw-pitch-roll for the Y*X*Z order used by FromEulerDegrees.
  glm::mat3 m = glm::mat3_cast(q);
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 e = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    while (e[i] < 0.0f) e[i] += 360.0f;
    while (e[i] >= 360.0f) e[i] -= 360.0f;
  }
  return e;
}
}  // namespace

glm::vec3 Transform::eulerAngles() const { return ToEulerYXZ(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(FromEulerDegrees(d)); }
glm::vec3 Transform::localEulerAngles() const { return ToEulerYXZ(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { localRotation = FromEulerDegrees(d); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  glm::vec3 w = p;
  for (const Transform* t = this; t; t = t->parent_) w = t->localPosition + t->localRotation * (t->localScale * w);
  return w;
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  // Each level's inverse in turn, from the root down: the inverse of the matrix product without
  // building and inverting the matrix (moving a wheel or a camera child does this every frame).
  const glm::vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  return (glm::inverse(localRotation) * (inParent - localPosition)) / localScale;
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 up = worldUp;
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // quatLookAtLH gives a rotation whose +Z faces `dir`, which is our forward axis.
  SetRotation(glm::quatLookAtLH(dir, up));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  glm::quat q = FromEulerDegrees(eulerDegrees);
  if (worldSpace)
    SetRotation(q * rotation());
  else
    localRotation = glm::normalize(localRotation * q);
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

}  // namespace ml
