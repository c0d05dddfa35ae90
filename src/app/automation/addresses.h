// Reading the running game for people and scripts: the flat list of a component's public fields,
// `print scene`, and the `Component.field` addresses of the automation.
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
};

std::vector<FieldEntry> ListFields(Component& component);

// The object a reference or component refers to (a component's own object).
GameObject* ObjectOf(Object* target);

struct Resolved {
  Component* component = nullptr;
  std::optional<FieldEntry> field;  // absent when the address names an object path
  GameObject* object = nullptr;     // the object the address leads to, if any
  std::string error;                // why nothing was found
};

// "GameManager.timeText" (component type, then field) or, failing that, an object path/name.
Resolved Resolve(const std::string& address);

void PrintScene(std::ostream& out);

// Formats a float the way the inspector shows it (up to 6 significant digits).
std::string FormatFloat(double v);

}  // namespace ml::automation
