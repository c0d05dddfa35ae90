// Formatting of stored values for `print prefs` and the inspector.
#include <charconv>

#include "platform/prefs.h"

namespace ml {

const char* PrefTypeName(PrefType type) {
  switch (type) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::String: return "string";
  }
  return "int";
}

namespace {
// Shortest text that reads back as the same float ("0.5", "1", "1e+20").
std::string FloatText(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}
}  // namespace

std::string PrefEntry::Describe() const {
  std::string value;
  switch (type) {
    case PrefType::Int: value = std::to_string(intValue); break;
    case PrefType::Float: value = FloatText(floatValue); break;
    case PrefType::String: value = Quoted(stringValue); break;
  }
  return key + " (" + PrefTypeName(type) + ") = " + value;
}

}  // namespace ml
