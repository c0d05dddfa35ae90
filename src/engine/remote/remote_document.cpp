/*
 * Turns settings text into a key-to-value map, or a reason for refusing it. ParseDocument runs the
 * cheap tests first, size and then bracket depth, before it parses; only a root object gets as far
 * as ValueOf, which sorts each member into integer, string or a named other kind.
 */
#include "engine/remote/remote_document.h"

#include "platform/json.h"

namespace ml::remote {

// One pass with a counter and no recursion, so depth costs no stack. "[[1]]" reaches 2: within a
// limit of 2, over a limit of 1. Pairing of brackets is left to the parser.
bool NestsDeeperThan(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // A backslash shields just the next character, so an escaped quote does not end the string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

namespace {
Value ValueOf(const JsonNode& node) {
  if (node.isString()) return *node.asString();
  if (node.isNumber()) {
    if (auto i = node.asInt()) return *i;
    std::string text = node.asString().value_or("");
    bool integral = text.find_first_of(".eE") == std::string::npos;
    return OtherKind{integral ? "an integer beyond 32 bits" : "a number with a fraction"};
  }
  if (node.isBool()) return OtherKind{"a boolean"};
  if (node.isArray()) return OtherKind{"an array"};
  if (node.isObject()) return OtherKind{"an object"};
  return OtherKind{"null"};
}
}  // namespace

std::optional<Document> ParseDocument(std::string_view text, std::string& why) {
  if (text.size() > kMaxDocumentBytes) {
    why = "the document is larger than " + std::to_string(kMaxDocumentBytes / 1024) + " KiB";
    return std::nullopt;
  }
  if (NestsDeeperThan(text, kMaxDocumentDepth)) {
    why = "the document nests deeper than " + std::to_string(kMaxDocumentDepth) + " levels";
    return std::nullopt;
  }
  std::string error;
  auto root = ParseJson(text, &error);
  if (!root) {
    why = "not JSON (" + error + ")";
    return std::nullopt;
  }
  if (!root->isObject()) {
    why = "not a JSON object of settings";
    return std::nullopt;
  }
  Document doc;
  for (const std::string& key : root->keys()) doc.values.insert_or_assign(key, ValueOf(*root->member(key)));
  return doc;
}

}  // namespace ml::remote
