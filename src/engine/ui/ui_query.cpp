#include "engine/ui/ui_query.h"

namespace ml::ui {
namespace {

std::string Describe(const std::string& operation, std::optional<int> argument) {
  return argument ? operation + " " + std::to_string(*argument) : operation;
}

// Why a bound button cannot be pressed now; empty when it can.
std::string Obstacle(const Button& b) {
  const std::string path = b.gameObject().Path();
  if (!b.gameObject().activeInHierarchy()) return "button " + path + " is hidden (not active in the hierarchy)";
  if (!b.enabled()) return "button " + path + " is disabled";
  if (!b.IsInteractable()) return "button " + path + " is not interactable";
  return {};
}

}  // namespace

std::vector<Button*> FindButtonsByOperation(const std::string& operation, std::optional<int> argument) {
  std::vector<Button*> out;
  for (Button* b : FindObjectsOfType<Button>(true))
    if (!b->DestroyRequested() && b->BoundTo(operation, argument)) out.push_back(b);
  return out;
}

ClickResult Click(const std::string& operation, std::optional<int> argument) {
  ClickResult result;
  std::vector<Button*> buttons = FindButtonsByOperation(operation, argument);
  if (buttons.empty()) {
    result.reason = "no button is bound to " + Describe(operation, argument);
    return result;
  }
  for (Button* b : buttons) {
    if (Obstacle(*b).empty()) {
      result.button = b;
      break;
    }
  }
  if (!result.button) {
    result.reason = Obstacle(*buttons.front());
    return result;
  }
  // As a tap: press, release, click. A listener may destroy the button; the events are copies.
  Ref<Button> button = result.button;
  button->onDown.Invoke();
  if (button) button->onUp.Invoke();
  if (button) button->onClick.Invoke();
  result.ok = true;
  return result;
}

std::optional<std::string> LabelText(Object& target) {
  if (auto* text = dynamic_cast<Text*>(&target)) return text->text;
  if (auto* field = dynamic_cast<InputField*>(&target)) return field->text();
  // Any other component (a button, say) reads as the label on its own object only.
  if (auto* component = dynamic_cast<Component*>(&target)) {
    if (Text* text = component->gameObject().GetComponent<Text>()) return text->text;
    return std::nullopt;
  }
  if (auto* object = dynamic_cast<GameObject*>(&target)) return ReadText(*object);
  return std::nullopt;
}

std::optional<std::string> ReadText(GameObject& object) {
  if (Text* text = FindLabel(object)) return text->text;
  return std::nullopt;
}

}  // namespace ml::ui
