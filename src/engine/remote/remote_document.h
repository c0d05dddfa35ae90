// One remote-settings document, read and checked: key -> 32-bit integer or string. Values of any
// other JSON kind are kept as "the wrong type", so a read of them gives the caller's default with
// a warning that says what was there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ml::remote {

// Refused above these, whatever the source.
inline constexpr std::size_t kMaxDocumentBytes = 64u * 1024u;
inline constexpr int kMaxDocumentDepth = 64;

// What a value is when it is neither an integer nor a string: "a float", "an array", ...
struct OtherKind {
  std::string name;
};
using Value = std::variant<std::int32_t, std::string, OtherKind>;

struct Document {
  std::map<std::string, Value, std::less<>> values;
};

// The document in `text`, or nullopt with `why` set (not JSON, not an object, too deep, too large).
std::optional<Document> ParseDocument(std::string_view text, std::string& why);

// Whether `text` nests arrays and objects deeper than `maxDepth` (brackets inside strings do not
// count). Checked before parsing, so a hostile document cannot exhaust the parser's stack.
bool NestsDeeperThan(std::string_view text, int maxDepth);

}  // namespace ml::remote
