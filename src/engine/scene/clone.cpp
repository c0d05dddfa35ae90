// Spawning a deep copy of a template object tree.
#include <unordered_map>

#include "engine/scene/runtime.h"

namespace ml {

namespace {
// Points references that lead into the original tree at the matching part of the copy.
class RemapVisitor final : public FieldVisitor {
 public:
  explicit RemapVisitor(const std::unordered_map<Object*, Object*>& map) : map_(map) {}
  // Plain values cannot point into the tree, so these overloads leave them alone. VisitRef does
  // the work; lists and records only lead to it.
  void Visit(const char*, bool&) override {}
  void Visit(const char*, int&) override {}
  void Visit(const char*, float&) override {}
  void Visit(const char*, std::string&) override {}
  void Visit(const char*, glm::vec3&) override {}
  void Visit(const char*, glm::vec4&) override {}
  void VisitEnum(const char*, int&, std::span<const char* const>) override {}
  void VisitRef(const char*, RefBase& r) override {
    // A null reference, or one leading outside the template, has no entry and stays as it is: a
    // copied turret keeps its outside target, while the link to its own barrel moves to the new
    // barrel.
    auto it = map_.find(r.GetObject());
    if (it != map_.end() && r.Accepts(it->second)) r.Reset(it->second);
  }
  void VisitList(const char*, std::size_t count, const std::function<void(FieldVisitor&, std::size_t)>& at) override {
    for (std::size_t i = 0; i < count; ++i) at(*this, i);
  }
  void VisitRecord(const char*, const std::function<void(FieldVisitor&)>& fields) override { fields(*this); }

 private:
  const std::unordered_map<Object*, Object*>& map_;
};

// Works depth first and notes each copy in `map` beside its source. References are left alone
// here, since one may lead to a part copied later; Clone remaps `copies` once the map is full.
GameObject* CopyTree(GameObject& src, Scene& scene, GameObject* parent, std::unordered_map<Object*, Object*>& map,
                     std::vector<Component*>& copies) {
  GameObject* dst = scene.CreateObject(src.name, parent);
  dst->tag = src.tag;
  dst->layer = src.layer;
  dst->transform().localPosition = src.transform().localPosition;
  dst->transform().localRotation = src.transform().localRotation;
  dst->transform().localScale = src.transform().localScale;
  // Active flag first without waking: the copy wakes as a whole once it is complete.
  if (!src.activeSelf()) dst->SetActive(false);
  map[&src] = dst;
  for (auto& c : src.components()) {
    if (c->DestroyRequested()) continue;
    std::unique_ptr<Component> copy = c->CloneComponent();
    // The raw pointer is noted before the move below empties `copy`.
    map[c.get()] = copy.get();
    copies.push_back(copy.get());
    dst->AttachDormant(std::move(copy));
  }
  for (int i = 0; i < src.transform().childCount(); ++i)
    CopyTree(src.transform().GetChild(i)->gameObject(), scene, dst, map, copies);
  return dst;
}
}  // namespace

GameObject* Runtime::Clone(GameObject& original, Transform* parent, const glm::vec3* position,
                           const glm::quat* rotation) {
  Scene& scene = parent ? parent->gameObject().scene() : currentBuildScene();
  std::unordered_map<Object*, Object*> map;
  std::vector<Component*> copies;
  // Build the copy inactive so nothing wakes before references are remapped.
  const bool wasRunning = scene.running_;
  // SetActive reports to the runtime only in a running scene, so the calls in CopyTree stay silent
  // meanwhile.
  scene.running_ = false;
  GameObject* copy = CopyTree(original, scene, nullptr, map, copies);
  copy->name = original.name + "(Clone)";
  RemapVisitor remap(map);
  for (Component* c : copies) c->Fields(remap);
  if (parent) copy->transform().SetParent(parent, false);
  // These come after parenting and replace what CopyTree took from the template; a null one leaves
  // that value.
  if (position) copy->transform().SetPosition(*position);
  if (rotation) copy->transform().SetRotation(*rotation);
  scene.running_ = wasRunning;
  // Under a hidden parent the copy stays dormant until showing it leads through ActivationChanged
  // to Awaken.
  if (wasRunning && copy->activeInHierarchy()) Awaken(*copy);
  return copy;
}

}  // namespace ml
