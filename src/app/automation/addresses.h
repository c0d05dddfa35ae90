// Reading the running game for people and scripts: the flat list of a component's public fields
// and of its read-only state, `print scene`, and the addresses of the automation:
//   Component.field          the field of the component of that type (the shown, latest one)
//   OBJECT:Component.field   the field of that object's component (OBJECT: a path or a name)
//   OBJECT:Transform.position / OBJECT:Transform.eulerAngles   where a 3-D object is, in the world
//   OBJECT                   an object by path or name
// State lines (a body's velocity, a wheel's rpm, where an object is) are printed after the marker
// "[state] ", so a reader can tell them from the fields a scene sets; scripts read both alike.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace ml::automation {

struct FieldEntry {
  std::string name;          // "mytime", "LifeImages[1]", "Levels[0].LevelParent"
  std::string text;          // as `print scene` shows it
  Object* target = nullptr;  // for references: what it points at (nullptr when empty)
  bool isReference = false;
  bool isState = false;  // read-only state, not a settable field
};

// What `print scene` writes before a state line.
inline constexpr const char* kStateMarker = "[state] ";

std::vector<FieldEntry> ListFields(Component& component);
// The component's read-only state (Component::StateFields).
std::vector<FieldEntry> ListState(Component& component);
// Where a 3-D object is: Transform.position and Transform.eulerAngles, in the world (none for a
// UI object, which a RectTransform places).
std::vector<FieldEntry> TransformState(GameObject& object);

// The object a reference or component refers to (a component's own object).
GameObject* ObjectOf(Object* target);

struct Resolved {
  Component* component = nullptr;
  std::optional<FieldEntry> field;  // absent when the address names an object path
  GameObject* object = nullptr;     // the object the address leads to, if any
  std::string error;                // why nothing was found
};

// An address as listed above; a plain "Type.field" that names no component is tried as an
// object path/name.
Resolved Resolve(const std::string& address);

void PrintScene(std::ostream& out);

// Formats a float the way the inspector shows it (up to 6 significant digits).
std::string FormatFloat(double v);

}  // namespace ml::automation
