// The JSON reader on nlohmann-json. Objects keep their document order (ordered_json), so keys()
// lists members as the author wrote them.
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/json.h"

namespace ml {

// Holds the whole parsed document. A JsonNode pairs this tree with a raw pointer to a value inside
// it, so the tree must outlive the node and stay unchanged.
struct JsonTree {
  nlohmann::ordered_json root;
};

namespace {
using Json = nlohmann::ordered_json;

// The cast is unchecked: `p` must point at a Json value, which is why ParseJson passes the address
// of `root` and not of the tree.
const Json& Node(const void* p) { return *static_cast<const Json*>(p); }

// A string's content, or a number's or boolean's JSON text.
std::optional<std::string> Text(const Json& j) {
  if (j.is_string()) return j.get_ref<const std::string&>();
  if (j.is_number() || j.is_boolean()) return j.dump();
  return std::nullopt;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Optional sign and decimal digits, with spaces around; the whole text must be read.
std::optional<std::int32_t> ParseDecimalInt32(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // The sign is taken off by hand because from_chars does not accept a leading '+'.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Also refuses a second sign; from_chars would read the rest of "--5" as -5 and the result would
  // be 5.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  // 64 bits leave room for 2147483648, the magnitude of the lowest 32-bit value; digits too long
  // even for this fail in from_chars.
  std::int64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}
}  // namespace

bool JsonNode::isNull() const { return Node(node_).is_null(); }
bool JsonNode::isObject() const { return Node(node_).is_object(); }
bool JsonNode::isArray() const { return Node(node_).is_array(); }
bool JsonNode::isString() const { return Node(node_).is_string(); }
bool JsonNode::isNumber() const { return Node(node_).is_number(); }
bool JsonNode::isBool() const { return Node(node_).is_boolean(); }

// A missing key gives nothing, while a key set to null gives a node whose isNull() is true.
std::optional<JsonNode> JsonNode::member(std::string_view key) const {
  const Json& j = Node(node_);
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(std::string(key));
  if (it == j.end()) return std::nullopt;
  return JsonNode(tree_, &*it);
}

std::optional<JsonNode> JsonNode::at(std::size_t index) const {
  const Json& j = Node(node_);
  // The bounds are tested first because indexing a const array is unchecked.
  if (!j.is_array() || index >= j.size()) return std::nullopt;
  return JsonNode(tree_, &j[index]);
}

std::size_t JsonNode::size() const {
  const Json& j = Node(node_);
  // nlohmann reports size 1 for a string or number; here those count as 0.
  return j.is_array() || j.is_object() ? j.size() : 0;
}

std::vector<std::string> JsonNode::keys() const {
  std::vector<std::string> out;
  const Json& j = Node(node_);
  if (!j.is_object()) return out;
  for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
  return out;
}

std::optional<std::string> JsonNode::asString() const { return Text(Node(node_)); }

// Works on the text, so 42 and " 42 " both give 42, but 42.0 is written "42.0" and is refused at
// the point.
std::optional<std::int32_t> JsonNode::asInt() const {
  const Json& j = Node(node_);
  if (j.is_boolean()) return std::nullopt;
  auto text = Text(j);
  if (!text) return std::nullopt;
  return ParseDecimalInt32(*text);
}

// Unlike asInt, takes no strings: "1.5" in quotes gives nothing.
std::optional<double> JsonNode::asNumber() const {
  const Json& j = Node(node_);
  if (!j.is_number()) return std::nullopt;
  return j.get<double>();
}

std::optional<bool> JsonNode::asBool() const {
  const Json& j = Node(node_);
  if (!j.is_boolean()) return std::nullopt;
  return j.get<bool>();
}

// Text left over after the document is an error too. `error` may be null and is written only on
// failure.
std::optional<JsonNode> ParseJson(std::string_view text, std::string* error) {
  auto tree = std::make_shared<JsonTree>();
  try {
    tree->root = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  // Taken before `tree` is moved from; the move hands over ownership but leaves the document at
  // the same address.
  const void* root = &tree->root;
  return JsonNode(std::move(tree), root);
}

}  // namespace ml
