/*
 * Turns text addresses into live scene objects, components and fields, and prints the scene using
 * the same names. A Collector passed to a component's field visitors flattens what it is shown,
 * nested lists and records included, into named text entries. Resolve splits an address into its
 * parts, picks a component or object, and looks the field name up among those entries; PrintScene
 * writes the same entries out, so a field name it prints is one a lookup can match. The entries'
 * text is a snapshot taken at the call, while the pointers refer to the live scene.
 */
#include "app/automation/addresses.h"

#include <cstdio>
#include <initializer_list>

#include "engine/scene/runtime.h"
#include "engine/ui/ui_query.h"
#include "platform/ui.h"

namespace ml::automation {

std::string FormatFloat(double v) {
  char buf[64];
  // Six significant digits: 0.1f prints as 0.1 rather than 0.100000001, and 1234567 as
  // 1.23457e+06.
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// A component stands for the object that carries it; null, or any other kind of Object, gives
// null.
GameObject* ObjectOf(Object* target) {
  if (!target) return nullptr;
  if (auto* g = dynamic_cast<GameObject*>(target)) return g;
  if (auto* c = dynamic_cast<Component*>(target)) return &c->gameObject();
  return nullptr;
}

namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// "(1, 2.5, 0)": a vector's components as `print scene` shows them.
std::string Tuple(std::initializer_list<float> components) {
  std::string out = "(";
  for (float c : components) {
    if (out.size() > 1) out += ", ";
    out += FormatFloat(c);
  }
  return out += ")";
}

std::string FormatVector(const glm::vec3& v) { return Tuple({v.x, v.y, v.z}); }

// Values arrive by mutable reference, but Collector only reads them. Nested visits create another
// Collector with a longer prefix over the same output vector, so the result is one flat list in
// visiting order.
class Collector final : public FieldVisitor {
 public:
  explicit Collector(std::vector<FieldEntry>& out, std::string prefix = "", bool state = false)
      : out_(out), prefix_(std::move(prefix)), state_(state) {}
  void Visit(const char* n, bool& v) override { Add(n, v ? "true" : "false"); }
  void Visit(const char* n, int& v) override { Add(n, std::to_string(v)); }
  void Visit(const char* n, float& v) override { Add(n, FormatFloat(v)); }
  void Visit(const char* n, std::string& v) override { Add(n, Quote(v)); }
  void Visit(const char* n, glm::vec3& v) override { Add(n, Tuple({v.x, v.y, v.z})); }
  void Visit(const char* n, glm::vec4& v) override { Add(n, Tuple({v.x, v.y, v.z, v.w})); }
  void VisitEnum(const char* n, int& v, std::span<const char* const> names) override {
    // A value outside the names shows as its number: with three names, 1 gives the second name and
    // 3 gives "3".
    Add(n,
        v >= 0 && static_cast<std::size_t>(v) < names.size() ? names[static_cast<std::size_t>(v)] : std::to_string(v));
  }
  void VisitRef(const char* n, RefBase& r) override {
    Object* target = r.GetObject();
    // The text stays "null" unless the target leads to an object. The target itself is kept in the
    // entry so ResolveField can go from field to object.
    FieldEntry e{Name(n), "null", target, true, state_};
    if (GameObject* g = ObjectOf(target)) {
      // A label shows its text, anything else the path of its object.
      if (auto text = ui::LabelText(*target))
        e.text = Quote(*text);
      else
        e.text = g->Path();
    }
    out_.push_back(std::move(e));
  }
  void VisitList(const char* n, std::size_t count, const std::function<void(FieldVisitor&, std::size_t)>& at) override {
    for (std::size_t i = 0; i < count; ++i) {
      // A list `items` names its elements "items[0]", "items[1]"; an element that is a record goes
      // on through VisitRecord and gives "items[0].size".
      Collector element(out_, Name(n) + "[" + std::to_string(i) + "]", state_);
      at(element, i);
    }
  }
  void VisitRecord(const char* n, const std::function<void(FieldVisitor&)>& fields) override {
    Collector inner(out_, Name(n) + ".", state_);
    fields(inner);
  }

 private:
  // Elements of a list are visited with an empty name: the prefix is then the whole name.
  std::string Name(const char* n) const { return *n ? prefix_ + n : prefix_; }
  void Add(const char* n, std::string text) { out_.push_back({Name(n), std::move(text), nullptr, false, state_}); }
  std::vector<FieldEntry>& out_;
  std::string prefix_;
  bool state_;
};

// Returns a copy, so the caller may search a temporary list, as ResolveField does.
std::optional<FieldEntry> FindEntry(const std::vector<FieldEntry>& entries, const std::string& name) {
  for (const FieldEntry& e : entries)
    if (e.name == name) return e;
  return std::nullopt;
}

// The field or state line `name` of `c`, filled into `r` (with the error when there is none).
void ResolveField(Component& c, const std::string& type, const std::string& name, Resolved& r) {
  r.component = &c;
  std::optional<FieldEntry> f = FindEntry(ListFields(c), name);
  // Public fields win over state lines of the same name.
  if (!f) f = FindEntry(ListState(c), name);
  if (!f) {
    r.error = "component " + type + " has no public field '" + name + "'";
    return;
  }
  r.field = f;
  r.object = ObjectOf(f->target);
  // The field stays filled in even with this error, so an empty reference can still be told from a
  // missing field.
  if (f->isReference && !r.object) r.error = type + "." + name + " is empty (null)";
}

// The active scene is searched first, so it wins when the persistent scene has an object of the
// same name.
GameObject* FindObject(const std::string& pathOrName) {
  Runtime& rt = Runtime::Current();
  if (GameObject* g = rt.activeScene().Find(pathOrName)) return g;
  return rt.persistentScene().Find(pathOrName);
}

// OBJECT:Component.field, and OBJECT:Transform.position for where the object is.
Resolved ResolveOnObject(const std::string& objectName, const std::string& rest) {
  Resolved r;
  GameObject* g = FindObject(objectName);
  if (!g) {
    r.error = "no object named '" + objectName + "'";
    return r;
  }
  // The first dot splits, so "Gun.clips[0].size" gives type "Gun" and field "clips[0].size".
  const auto dot = rest.find('.');
  if (dot == std::string::npos) {
    r.error = "expected OBJECT:Component.field, got '" + objectName + ":" + rest + "'";
    return r;
  }
  const std::string type = rest.substr(0, dot), name = rest.substr(dot + 1);
  if (type == "Transform") {
    r.field = FindEntry(TransformState(*g), name);
    if (r.field) r.object = g;
    if (!r.field) r.error = objectName + " has no 3-D Transform." + name + " (known: position, eulerAngles)";
    return r;
  }
  // With several components of one type, the first in the object's list answers.
  for (auto& c : g->components())
    if (type == c->TypeName()) {
      ResolveField(*c, type, name, r);
      return r;
    }
  r.error = "object " + g->Path() + " has no component " + type;
  return r;
}

Component* FindComponent(const std::string& typeName) {
  auto all = FindComponentsByTypeName(typeName, true);
  if (all.empty()) return nullptr;
  // Prefer one whose object is shown; among equals the latest created (scene singletons).
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->gameObject().activeInHierarchy()) return *it;
  return all.back();
}

}  // namespace

std::vector<FieldEntry> ListFields(Component& component) {
  std::vector<FieldEntry> out;
  Collector c(out);
  component.Fields(c);
  return out;
}

std::vector<FieldEntry> ListState(Component& component) {
  std::vector<FieldEntry> out;
  Collector c(out, "", true);
  component.StateFields(c);
  return out;
}

std::vector<FieldEntry> TransformState(GameObject& object) {
  // Objects laid out by a RectTransform yield no entries, so Resolve reports Transform.position on
  // them as an error.
  if (object.GetComponent<RectTransform>()) return {};
  const Transform& t = object.transform();
  return {{"position", FormatVector(t.position()), nullptr, false, true},
          {"eulerAngles", FormatVector(t.eulerAngles()), nullptr, false, true}};
}

// Tries three readings in turn: OBJECT:Component.field, Component.field, then a plain object name
// or path. A colon commits to the first, and a component found by type commits to the second, so
// their errors are final.
Resolved Resolve(const std::string& address) {
  if (auto colon = address.find(':'); colon != std::string::npos)
    return ResolveOnObject(address.substr(0, colon), address.substr(colon + 1));
  Resolved r;
  auto dot = address.find('.');
  if (dot != std::string::npos) {
    std::string type = address.substr(0, dot);
    std::string field = address.substr(dot + 1);
    if (Component* c = FindComponent(type)) {
      ResolveField(*c, type, field, r);
      return r;
    }
    // Only provisional: an object's name may contain a dot, so the lookup goes on. Finding an
    // object clears this error; otherwise it survives as the more exact message.
    r.error = type == "Transform" ? "a Transform belongs to an object: write OBJECT:" + address
                                  : "no component " + type + " in the scene";
  }
  Runtime& rt = Runtime::Current();
  if (GameObject* g = rt.activeScene().Find(address)) {
    r.object = g;
    r.error.clear();
    return r;
  }
  if (GameObject* g = rt.persistentScene().Find(address)) {
    r.object = g;
    r.error.clear();
    return r;
  }
  if (r.error.empty()) r.error = "no object or component field named '" + address + "'";
  return r;
}

void PrintScene(std::ostream& out) {
  Runtime& rt = Runtime::Current();
  out << "scene " << rt.activeScene().name() << "\n";
  // Active scene first, the same order the lookups use.
  for (Scene* s : {&rt.activeScene(), &rt.persistentScene()}) {
    for (GameObject* g : s->AllObjects()) {
      out << (s == &rt.persistentScene() ? "[DontDestroyOnLoad] " : "") << g->Path()
          << (g->activeSelf() ? " active" : " inactive") << " tag=" << g->tag << " layer=" << g->layer << "\n";
      for (auto& f : TransformState(*g))
        out << "  " << kStateMarker << "Transform." << f.name << " = " << f.text << "\n";
      for (auto& c : g->components()) {
        for (auto& f : ListFields(*c)) out << "  " << c->TypeName() << "." << f.name << " = " << f.text << "\n";
        for (auto& f : ListState(*c))
          out << "  " << kStateMarker << c->TypeName() << "." << f.name << " = " << f.text << "\n";
      }
    }
  }
}

}  // namespace ml::automation
