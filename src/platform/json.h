// Mudlark platform seam: reading JSON.
//
// ParseJson turns text into a read-only tree; a JsonNode is a light handle into it (copies share
// the tree, which lives as long as any node of it). Lookups that find nothing give nullopt, so a
// reader states what it does with a missing member:
//
//   auto root = ParseJson(text);
//   if (!root || !root->isObject()) return std::nullopt;        // unreadable document
//   int version = root->member("Version") ? root->member("Version")->asInt().value_or(0) : 0;
//   auto list = root->member("AppsList-Android");               // nullopt when absent
//   for (std::size_t i = 0; list && i < list->size(); ++i) { ... list->at(i)->member("Id") ... }
//
// Readings:
//  - asString(): a JSON string gives its text as is; a number or a boolean gives its JSON text
//    ("7", "7.5", "true"); null, objects and arrays give nullopt.
//  - asInt(): the node's text (a string's content, or a number's JSON text) read as a decimal
//    32-bit integer: optional sign, digits, surrounding spaces allowed. Anything else ("7.5",
//    "seven", out of range, "") gives nullopt. So "7" and 7 read as 7; "7.5" and 7.5 give nullopt.
// Used by the promotion handlers; any thread, but a tree is not shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ml {

struct JsonTree;  // engine-side parsed document

class JsonNode {
 public:
  bool isNull() const;
  bool isObject() const;
  bool isArray() const;
  bool isString() const;
  bool isNumber() const;
  bool isBool() const;

  // Object member by key; nullopt when this is not an object or has no such member.
  std::optional<JsonNode> member(std::string_view key) const;
  // Array element by index; nullopt when this is not an array or the index is past the end.
  std::optional<JsonNode> at(std::size_t index) const;
  // Elements of an array or members of an object; 0 for anything else.
  std::size_t size() const;
  // Member names of an object in document order; empty for anything else.
  std::vector<std::string> keys() const;

  std::optional<std::string> asString() const;
  std::optional<std::int32_t> asInt() const;
  std::optional<double> asNumber() const;  // JSON numbers only
  std::optional<bool> asBool() const;      // JSON booleans only

  // Engine side.
  JsonNode(std::shared_ptr<const JsonTree> tree, const void* node) : tree_(std::move(tree)), node_(node) {}

 private:
  std::shared_ptr<const JsonTree> tree_;
  const void* node_;
};

// The root of the document; nullopt for text that is not JSON (then `error`, if given, says
// where and why).
std::optional<JsonNode> ParseJson(std::string_view text, std::string* error = nullptr);

}  // namespace ml
