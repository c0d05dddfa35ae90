// One-line text entry.
#include "engine/ui/ui_events.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace ml {
namespace {

// Cuts `s` to at most `limit` UTF-8 characters (0: no limit), never inside a character.
std::string CutToCharacters(const std::string& s, int limit) {
  if (limit <= 0) return s;
  int count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    bool starts = (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
    if (starts && count++ == limit) return s.substr(0, i);
  }
  return s;
}

// Drops the control characters of ASCII (tabs, line breaks, escapes, DEL): a one-line field
// never holds them, whatever was typed or pasted.
std::string OneLine(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return out;
}

constexpr const char* kCaret = "|";

}  // namespace

void InputField::SetText(const std::string& t) {
  std::string next = CutToCharacters(OneLine(t), characterLimit);
  bool changed = next != text_;
  text_ = std::move(next);
  Refresh();
  if (changed) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() { GetUiEvents().Focus(this); }

void InputField::Refresh() {
  std::string composing = focused_ ? TextInput::composition() : std::string();
  if (Text* shown = textComponent.get()) {
    shown->text = text_;
    shown->text += composing;
    if (focused_) shown->text += kCaret;
  }
  if (Text* hint = placeholder.get()) hint->gameObject().SetActive(text_.empty() && composing.empty() && !focused_);
}

void InputField::Fields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  std::string t = text_;
  v.Field("text", t);
  if (t != text_) SetText(t);
  v.Field("characterLimit", characterLimit);
  v.Field("textComponent", textComponent);
  v.Field("placeholder", placeholder);
  VisitListeners(v, "onValueChanged", onValueChanged);
  VisitListeners(v, "onEndEdit", onEndEdit);
}

}  // namespace ml
