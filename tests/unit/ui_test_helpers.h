// Small builders for UI tests: a canvas and fixed-size elements on it.
#pragma once

#include <string>

#include "engine/scene/runtime.h"
#include "platform/ui.h"

namespace ml::uitest {

inline GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
  GameObject* g = CurrentScene().CreateObject(name);
  g->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return g;
}

// An element of `size` with its centre at `centre` of its parent (anchored at the parent's
// top-left corner, pivot at its own centre).
inline GameObject* MakeBox(GameObject* parent, const std::string& name, glm::vec2 centre, glm::vec2 size) {
  GameObject* g = CurrentScene().CreateObject(name, parent);
  g->AddComponent<RectTransform>()->Place({0, 0}, centre, size);
  return g;
}

inline Button* MakeButton(GameObject* parent, const std::string& name, glm::vec2 centre, glm::vec2 size = {100, 50}) {
  GameObject* g = MakeBox(parent, name, centre, size);
  g->AddComponent<Image>();
  return g->AddComponent<Button>();
}

// A full-screen panel with an Image (blocks touches behind it).
inline GameObject* MakePanel(GameObject* parent, const std::string& name) {
  GameObject* g = CurrentScene().CreateObject(name, parent);
  g->AddComponent<RectTransform>()->Stretch();
  g->AddComponent<Image>();
  return g;
}

}  // namespace ml::uitest
