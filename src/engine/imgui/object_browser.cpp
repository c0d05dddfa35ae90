/*
 * Draws a live editor over the running game in one ImGui window: a tree of scene objects on the
 * left, the picked object's state on the right. The halves meet only in gSelected: a click in the
 * tree shows in the right pane within the same frame, while a click on a reference field there
 * shows from the next one. For each component the pane passes a FieldEditor to Fields(), which
 * draws a widget per field and writes edits straight into it. OnValidate then runs once if
 * anything changed.
 */
#include "engine/imgui/object_browser.h"

#include <cstring>
#include <string>
#include <utility>

#include <imgui.h>

#include "engine/scene/runtime.h"
#include "platform/fields.h"
#include "platform/scene.h"

namespace ml {
namespace {

// The object picked in the tree; a Ref so it reads empty once the object is destroyed.
Ref<GameObject> gSelected;

// Edits public fields with ImGui widgets; each widget writes back straight into the field.
class FieldEditor final : public FieldVisitor {
 public:
  void Visit(const char* name, bool& v) override { Edited(ImGui::Checkbox(Label(name), &v)); }
  void Visit(const char* name, int& v) override { Edited(ImGui::DragInt(Label(name), &v)); }
  void Visit(const char* name, float& v) override { Edited(ImGui::DragFloat(Label(name), &v, 0.01f)); }
  void Visit(const char* name, std::string& v) override {
    char buffer[512];
    std::strncpy(buffer, v.c_str(), sizeof buffer - 1);
    // strncpy leaves no terminator when the text fills the count, so the last byte is set by hand.
    buffer[sizeof buffer - 1] = 0;
    if (Edited(ImGui::InputText(Label(name), buffer, sizeof buffer))) v = buffer;
  }
  void Visit(const char* name, glm::vec3& v) override { Edited(ImGui::DragFloat3(Label(name), &v.x, 0.01f)); }
  void Visit(const char* name, glm::vec4& v) override {
    // Every vec4 is edited as a colour, with channels shown as 0.0 to 1.0 instead of 0 to 255.
    Edited(ImGui::ColorEdit4(Label(name), &v.x, ImGuiColorEditFlags_Float));
  }
  void VisitRef(const char* name, RefBase& r) override {
    // An empty reference gives null; dynamic_cast passes null through, so each branch fails and
    // "(none)" stays.
    Object* o = r.GetObject();
    std::string text = "(none)";
    if (auto* g = dynamic_cast<GameObject*>(o))
      text = g->Path();
    else if (auto* c = dynamic_cast<Component*>(o))
      text = c->gameObject().Path() + " (" + c->TypeName() + ")";
    else if (o)
      text = o->name;
    ImGui::TextDisabled("%s: %s", name, text.c_str());
    // IsItemClicked asks about the text line just drawn. Only references to a GameObject can be
    // followed; a component's is just shown.
    if (auto* g = dynamic_cast<GameObject*>(o); g && ImGui::IsItemClicked()) gSelected = g;
  }
  void VisitEnum(const char* name, int& v, std::span<const char* const> names) override {
    // The sign is tested before the cast, since a negative value would turn into a huge size_t. A
    // value outside the names shows "?" until one is picked.
    const char* current = v >= 0 && static_cast<std::size_t>(v) < names.size() ? names[v] : "?";
    if (ImGui::BeginCombo(Label(name), current)) {
      for (std::size_t i = 0; i < names.size(); ++i)
        if (Edited(ImGui::Selectable(names[i], static_cast<int>(i) == v))) v = static_cast<int>(i);
      ImGui::EndCombo();
    }
  }
  void VisitList(const char* name, std::size_t count,
                 const std::function<void(FieldVisitor&, std::size_t)>& at) override {
    std::string title = std::string(name) + " [" + std::to_string(count) + "]";
    if (ImGui::TreeNode(Label(title.c_str()))) {
      for (std::size_t i = 0; i < count; ++i) {
        // Elements repeat the same field labels, and ImGui builds widget IDs from labels, so the
        // index keeps them apart.
        ImGui::PushID(static_cast<int>(i));
        index_ = static_cast<int>(i);
        at(*this, i);
        ImGui::PopID();
      }
      index_ = -1;
      ImGui::TreePop();
    }
  }
  void VisitRecord(const char* name, const std::function<void(FieldVisitor&)>& fields) override {
    if (ImGui::TreeNode(Label(name))) {
      fields(*this);
      ImGui::TreePop();
    }
  }

  // Whether any field was edited since the last call.
  bool TakeEdited() { return std::exchange(edited_, false); }

 private:
  // Returns its argument so it can wrap a widget call inside an if. The flag stays set until
  // TakeEdited, so one edit among many fields is enough.
  bool Edited(bool changed) {
    edited_ = edited_ || changed;
    return changed;
  }
  // List elements have empty names: show their index instead.
  const char* Label(const char* name) {
    // The fallback, "[2]" for the third element, points into label_ and holds only until the next
    // call.
    if (name && *name) return name;
    label_.clear();
    label_ += '[';
    label_ += std::to_string(index_);
    label_ += ']';
    return label_.c_str();
  }
  std::string label_;
  int index_ = -1;
  bool edited_ = false;
};

void DrawTree(GameObject& object) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (object.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (gSelected.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
  if (!object.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
  // The object's address is the ID, so siblings with the same name open and close separately.
  bool open = ImGui::TreeNodeEx(static_cast<void*>(&object), flags, "%s", object.name.c_str());
  if (!object.activeInHierarchy()) ImGui::PopStyleColor();
  // A click on the arrow only folds the node; it does not change the selection.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) gSelected = &object;
  if (open) {
    for (int i = 0; i < object.transform().childCount(); ++i)
      if (Transform* child = object.transform().GetChild(i)) DrawTree(child->gameObject());
    // Leaf nodes also report open, so they need this pop too.
    ImGui::TreePop();
  }
}

void DrawObject(GameObject& object) {
  ImGui::TextUnformatted(object.Path().c_str());
  bool active = object.activeSelf();
  if (ImGui::Checkbox("active", &active)) object.SetActive(active);
  ImGui::SameLine();
  ImGui::Text("tag %s  layer %d", object.tag.c_str(), object.layer);
  Transform& t = object.transform();
  ImGui::DragFloat3("position", &t.localPosition.x, 0.05f);
  glm::vec3 euler = t.localEulerAngles();
  if (ImGui::DragFloat3("rotation", &euler.x, 0.5f)) t.SetLocalEulerAngles(euler);
  ImGui::DragFloat3("scale", &t.localScale.x, 0.01f);
  FieldEditor editor;
  int index = 0;
  for (auto& c : object.components()) {
    // Every row reuses "##enabled", and two components may share a type name; the index makes
    // their IDs unique.
    ImGui::PushID(index++);
    ImGui::Separator();
    bool enabled = c->enabled();
    if (ImGui::Checkbox("##enabled", &enabled)) c->SetEnabled(enabled);
    ImGui::SameLine();
    if (ImGui::CollapsingHeader(c->TypeName(), ImGuiTreeNodeFlags_DefaultOpen)) {
      c->Fields(editor);
      // TakeEdited clears the flag, so an edit in one component does not validate the next.
      if (editor.TakeEdited()) c->OnValidate();
    }
    ImGui::PopID();
  }
}

}  // namespace

void DrawInspector(Runtime& runtime, bool* open) {
  ImGui::SetNextWindowSize(ImVec2(720, 520), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowPos(ImVec2(40, 40), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Inspector", open)) {
    // ImGui wants End even when Begin returns false for a collapsed window.
    ImGui::End();
    return;
  }
  ImGui::Text("Scene \"%s\"  frame %lld  time scale %.4f", runtime.activeScene().name().c_str(),
              static_cast<long long>(runtime.frameCount()), runtime.timeScale());
  ImGui::BeginChild("tree", ImVec2(ImGui::GetContentRegionAvail().x * 0.38f, 0), true);
  for (Scene* scene : {&runtime.activeScene(), &runtime.persistentScene()}) {
    if (scene->Roots().empty()) continue;
    // Keyed by the scene, not its name: a scene made in code may have none, and ImGui refuses an
    // empty label as an ID.
    const char* title = scene->name().empty() ? "(unnamed scene)" : scene->name().c_str();
    if (ImGui::TreeNodeEx(static_cast<const void*>(scene), ImGuiTreeNodeFlags_DefaultOpen, "%s", title)) {
      for (GameObject* root : scene->Roots()) DrawTree(*root);
      ImGui::TreePop();
    }
  }
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("object", ImVec2(0, 0), true);
  if (GameObject* selected = gSelected.get())
    DrawObject(*selected);
  else
    ImGui::TextDisabled("Pick an object on the left.");
  ImGui::EndChild();
  ImGui::End();
}

}  // namespace ml
