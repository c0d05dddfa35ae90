// Automation access to the UI: find buttons by the operation they are bound to, click them as a
// player would, read labels. Used by the script runner, the inspector and tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace ml::ui {

struct ClickResult {
  bool ok = false;
  std::string reason;  // why the click could not happen (empty when ok)
  Button* button = nullptr;
};

// Every live button (active or not) in the active and surviving scenes bound to `operation`
// (and to `argument` when given) by any of its events, in scene order.
std::vector<Button*> FindButtonsByOperation(const std::string& operation, std::optional<int> argument = std::nullopt);
// Presses the first visible, interactable button bound to the operation: fires its down, up and
// click listeners in that order. Fails with a reason when no button is bound, or every bound
// button is hidden (not active in the hierarchy) or not interactable.
ClickResult Click(const std::string& operation, std::optional<int> argument = std::nullopt);
// The text shown by a label: a Text (or InputField) itself; for an object, its own Text or the
// Text of its first direct child with one; for another component, the Text on its object.
// nullopt when there is none.
std::optional<std::string> LabelText(Object& target);
std::optional<std::string> ReadText(GameObject& object);

}  // namespace ml::ui
