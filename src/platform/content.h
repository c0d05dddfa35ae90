// Mudlark platform seam: the game's content files.
//
// Data that the game ships (levels, vehicles, the app's identity and addresses) are TOML files
// under content/. Game logic reads them as a read-only tree of ContentNodes, without seeing the
// TOML library:
//
//   std::string error;
//   auto vehicles = LoadContent("vehicles.toml", error);
//   if (!vehicles) { Log::Error(error); return; }
//   for (std::size_t i = 0; i < (*vehicles)["vehicle"].size(); ++i) {
//     ContentNode v = (*vehicles)["vehicle"].at(i);
//     auto price = v["price"].asInt();
//     if (!price) { Log::Error(v["price"].path() + ": expected an integer"); ... }
//   }
//
// Looking up a key or an index that is not there gives an absent node (exists() false, every
// as*() nullopt, size() 0) whose path() still names what was asked for, so an error message
// can say exactly which field of which file is missing: "levels/level01.toml: finish.position".
// Readings never convert between kinds except that asNumber() also reads integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace ml {

struct ContentTree;  // engine-side parsed file

class ContentNode {
 public:
  ContentNode() = default;  // an absent node

  bool exists() const { return node_ != nullptr; }
  bool isTable() const;
  bool isArray() const;

  bool has(std::string_view key) const;                // a table with that key
  ContentNode operator[](std::string_view key) const;  // member of a table (absent if none)
  std::size_t size() const;                            // array elements or table members
  ContentNode at(std::size_t index) const;             // array element (absent if none)
  std::vector<std::string> keys() const;               // table keys, sorted

  std::optional<double> asNumber() const;     // a float or an integer
  std::optional<std::int64_t> asInt() const;  // an integer only
  std::optional<std::string> asString() const;
  std::optional<bool> asBool() const;
  std::optional<glm::vec3> asVec3() const;  // an array of exactly three finite numbers a float holds

  // "file: dotted.path[2].key", for error messages. Just the file name for the root.
  std::string path() const;
  // path() + ": " + what, e.g. Error("expected a number").
  std::string Error(std::string_view what) const;

  // Engine side.
  ContentNode(std::shared_ptr<const ContentTree> tree, const void* node, std::string path)
      : tree_(std::move(tree)), node_(node), path_(std::move(path)) {}

 private:
  std::shared_ptr<const ContentTree> tree_;
  const void* node_ = nullptr;
  std::string path_;
};

// Reads content/<relativePath>. On failure returns nullopt and sets `error` to a message naming
// the file (and the line and column of a syntax error).
std::optional<ContentNode> LoadContent(const std::string& relativePath, std::string& error);

// content/app.toml, read once: the app's identity, store and privacy addresses, promotion
// descriptor addresses, ad ids, notification texts. An absent node (and one error in the log)
// when the file cannot be read.
const ContentNode& AppConfig();

}  // namespace ml
