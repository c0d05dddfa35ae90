// GameObject, Component and Scene members. Lifecycle decisions are the Runtime's; these only
// keep the data consistent and forward to it.
#include <algorithm>

#include "engine/scene/runtime.h"
#include "platform/scene.h"

namespace ml {

// ---- GameObject ----

GameObject::GameObject(std::string objectName, Scene& scene) : transform_(*this), scene_(&scene) {
  name = std::move(objectName);
}

GameObject::~GameObject() {
  // Components go first: their destructors may still look at the object.
  components_.clear();
}

// Walks from the object up to its root, so one inactive ancestor is enough to hide it, whatever
// its own flag says.
bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // The state in the hierarchy is taken before and after the change, as the own flag alone does
  // not decide it: switching on a child of a hidden parent gives false both times, and no callback
  // runs. The child wakes when the parent is shown.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  Runtime::ShownOrHidden();
  bool now = activeInHierarchy();
  if (was != now && scene_->running() && Runtime::HasCurrent()) Runtime::Current().ActivationChanged(*this, now);
}

void GameObject::Remember(const std::type_info& type, std::uint64_t version, void* found) const {
  // A stale answer for the same type gives way first, then the places take turns.
  Lookup* slot = &lookups_[nextLookup_];
  for (Lookup& l : lookups_)
    if (l.type == &type) slot = &l;
  // The turn moves on only when its own place is used. With the turn at 1, a type already held in
  // place 3 is overwritten there and the turn stays at 1; a new type goes into 1 and the turn
  // moves to 2, wrapping to 0 at kLookups.
  if (slot == &lookups_[nextLookup_]) nextLookup_ = static_cast<std::uint8_t>((nextLookup_ + 1) % kLookups);
  *slot = Lookup{&type, version, found};
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Runtime::StructureChanged();
  // The owner must be set and the component listed before it wakes: AwakenComponent reads the
  // owner, and Awake may look the component up on it.
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (scene_->running() && Runtime::HasCurrent()) Runtime::Current().AwakenComponent(*raw);
}

// Leaves the component asleep even in a running scene. Clone relies on this to remap references
// first and then wake the whole tree with Awaken.
void GameObject::AttachDormant(std::unique_ptr<Component> c) {
  Runtime::StructureChanged();
  c->gameObject_ = this;
  components_.push_back(std::move(c));
}

// False means that `visit` asked to stop, and it ends the walk at every level. A destroyed or
// hidden branch is passed over with true, so its siblings are still visited.
bool GameObject::WalkTree(bool includeInactive, const std::function<bool(GameObject&)>& visit) {
  if (DestroyRequested()) return true;
  if (!includeInactive && !activeInHierarchy()) return true;
  if (!visit(*this)) return false;
  for (int i = 0; i < transform_.childCount(); ++i)
    if (!transform_.GetChild(i)->gameObject().WalkTree(includeInactive, visit)) return false;
  return true;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (auto& c : components_)
    if (!c->DestroyRequested() && typeName == c->TypeName()) return c.get();
  return nullptr;
}

std::string GameObject::Path() const {
  std::string path = name;
  // Each ancestor goes in front: from "Arm" the path grows to "Body/Arm" and then "Hero/Body/Arm".
  for (const Transform* t = transform_.parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

// ---- Component ----

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Without an owner, a running scene or a runtime only the flag is kept; AwakenComponent reads it
  // when the component is woken.
  if (gameObject_ && gameObject_->scene().running() && Runtime::HasCurrent())
    Runtime::Current().ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

// Needs a current runtime, as do the other timer and coroutine calls here: Current() dereferences
// the pointer without a test.
void Component::Invoke(const std::string& callName, float delay, std::function<void()> call) {
  Runtime::Current().AddInvoke(this, callName, delay, 0.0, std::move(call));
}

void Component::InvokeRepeating(const std::string& callName, float delay, float repeat, std::function<void()> call) {
  // A zero or negative interval becomes 0.0, the value Invoke passes, so a repeat of -1 is handed
  // over as a single call.
  Runtime::Current().AddInvoke(this, callName, delay, repeat > 0.0f ? repeat : 0.0, std::move(call));
}

void Component::CancelInvoke(const std::string& callName) { Runtime::Current().CancelInvoke(this, &callName); }
void Component::CancelInvoke() { Runtime::Current().CancelInvoke(this, nullptr); }
bool Component::IsInvoking(const std::string& callName) const { return Runtime::Current().IsInvoking(this, callName); }

RoutineId Component::StartCoroutine(Routine routine) {
  return Runtime::Current().StartRoutine(this, std::move(routine));
}
void Component::StopCoroutine(RoutineId id) { Runtime::Current().StopRoutine(this, id); }
void Component::StopAllCoroutines() { Runtime::Current().StopRoutinesOf(this); }

// ---- Scene ----

Scene::~Scene() {
  // Break parent links first so no destructor walks a freed parent.
  for (auto& o : objects_) {
    o->transform_.parent_ = nullptr;
    o->transform_.children_.clear();
  }
  objects_.clear();
}

GameObject* Scene::CreateObject(const std::string& objectName, GameObject* parent) {
  Runtime::StructureChanged();
  objects_.push_back(std::make_unique<GameObject>(objectName, *this));
  // The scene owns the object. The pointer stays good when `objects_` grows, because only the
  // owning pointers move.
  GameObject* g = objects_.back().get();
  if (parent) g->transform().SetParent(&parent->transform(), false);
  return g;
}

std::vector<GameObject*> Scene::Roots() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->transform().parent() && !o->DestroyRequested()) out.push_back(o.get());
  return out;
}

// Lists parents before their children, an order TearDown reverses to retire children first. A
// destroyed object hides its whole subtree from the list.
std::vector<GameObject*> Scene::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    if (g->DestroyRequested()) return;
    out.push_back(g);
    for (int i = 0; i < g->transform().childCount(); ++i) walk(&g->transform().GetChild(i)->gameObject());
  };
  for (GameObject* r : Roots()) walk(r);
  return out;
}

GameObject* Scene::Find(std::string_view pathOrName) const {
  auto slash = pathOrName.find('/');
  // For "Hero/Arm" this is "Hero"; without a slash it is the whole text.
  std::string_view first = pathOrName.substr(0, slash);
  for (GameObject* r : Roots()) {
    if (r->name != first) continue;
    if (slash == std::string_view::npos) return r;
    // When the path fails under this root, the search goes on, as another root may have the same
    // name.
    if (Transform* t = r->transform().Find(pathOrName.substr(slash + 1))) return &t->gameObject();
  }
  // The fallback compares the whole text, slashes included, with the name of every live object at
  // any depth, and the first in tree order wins.
  for (GameObject* g : AllObjects())
    if (g->name == pathOrName) return g;
  return nullptr;
}

}  // namespace ml
