// Content files on toml++.
#include <toml++/toml.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/content/app_config.h"
#include "engine/files/files_setup.h"
#include "platform/content.h"
#include "platform/log.h"

namespace ml {

// Nodes hold raw pointers into root, so the tree has to outlive them; RootOf passes its shared_ptr
// along with the first pointer, and child nodes are built from the same tree_.
struct ContentTree {
  toml::table root;
  std::string file;  // as the caller named it: "levels/level01.toml"
};

namespace {
const toml::node* Node(const void* p) { return static_cast<const toml::node*>(p); }

// Builds the dotted path used in messages: "player" and "speed" give "player.speed", and a key at
// the root stands alone.
std::string Child(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Content paths come from code, but keep them inside the content folder all the same.
bool IsInsideContent(const std::string& relativePath) {
  // Judged on the path's text, part by part: "levels/../app.toml" is refused although it would
  // land inside, while a name like "a..b" passes.
  std::filesystem::path p(relativePath);
  if (relativePath.empty() || p.is_absolute()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}
}  // namespace

bool ContentNode::isTable() const { return node_ && Node(node_)->is_table(); }
bool ContentNode::isArray() const { return node_ && Node(node_)->is_array(); }

bool ContentNode::has(std::string_view key) const { return isTable() && Node(node_)->as_table()->contains(key); }

// A missing key, or a lookup on something that is not a table, gives a node with no value but with
// its full path. Lookups can therefore be chained without checks, and Error still names the key
// that was wanted.
ContentNode ContentNode::operator[](std::string_view key) const {
  const toml::node* found = isTable() ? Node(node_)->as_table()->get(key) : nullptr;
  return ContentNode(tree_, found, Child(path_, key));
}

std::size_t ContentNode::size() const {
  if (isArray()) return Node(node_)->as_array()->size();
  if (isTable()) return Node(node_)->as_table()->size();
  return 0;
}

// The index counts from zero. Past the end toml++ returns null, so the result is an empty node, as
// for a missing key.
ContentNode ContentNode::at(std::size_t index) const {
  const toml::node* found = nullptr;
  if (isArray()) found = Node(node_)->as_array()->get(index);
  return ContentNode(tree_, found, path_ + "[" + std::to_string(index) + "]");
}

// toml++ keeps a table sorted by key, so this is not the order in the file.
std::vector<std::string> ContentNode::keys() const {
  std::vector<std::string> out;
  if (!isTable()) return out;
  for (const auto& [k, v] : *Node(node_)->as_table()) out.emplace_back(k.str());
  return out;
}

// Takes whole numbers too, so a setting written as 5 reads the same as 5.0.
std::optional<double> ContentNode::asNumber() const {
  if (!node_) return std::nullopt;
  if (auto f = Node(node_)->as_floating_point()) return f->get();
  if (auto i = Node(node_)->as_integer()) return static_cast<double>(i->get());
  return std::nullopt;
}

// Strict, unlike asNumber: 5.0 is not a whole number here and gives nullopt.
std::optional<std::int64_t> ContentNode::asInt() const {
  if (!node_) return std::nullopt;
  if (auto i = Node(node_)->as_integer()) return i->get();
  return std::nullopt;
}

std::optional<std::string> ContentNode::asString() const {
  if (!node_) return std::nullopt;
  if (auto s = Node(node_)->as_string()) return s->get();
  return std::nullopt;
}

std::optional<bool> ContentNode::asBool() const {
  if (!node_) return std::nullopt;
  if (auto b = Node(node_)->as_boolean()) return b->get();
  return std::nullopt;
}

// Needs exactly three numbers, whole or not, so [1, 2.5, 3] is fine; one bad element rejects the
// whole vector.
std::optional<glm::vec3> ContentNode::asVec3() const {
  if (!isArray() || size() != 3) return std::nullopt;
  glm::vec3 v;
  for (std::size_t i = 0; i < 3; ++i) {
    auto n = at(i).asNumber();
    // Only numbers a float holds: nan, inf and 1e39 would make a vector of inf and nan.
    if (!n || !std::isfinite(*n) || std::abs(*n) > std::numeric_limits<float>::max()) return std::nullopt;
    v[static_cast<int>(i)] = static_cast<float>(*n);
  }
  return v;
}

std::string ContentNode::path() const {
  std::string file = tree_ ? tree_->file : std::string();
  if (path_.empty()) return file;
  return file.empty() ? path_ : file + ": " + path_;
}

std::string ContentNode::Error(std::string_view what) const { return path() + ": " + std::string(what); }

namespace {
// Reads and parses content/<relativePath>; nullptr with `error` set on failure.
std::shared_ptr<ContentTree> ParseContentFile(const std::string& relativePath, std::string& error) {
  if (!IsInsideContent(relativePath)) {
    error = relativePath + ": not a path inside the content folder";
    return nullptr;
  }
  // Joined only after the check above, because an absolute right-hand side would replace the
  // content folder altogether.
  std::filesystem::path full = std::filesystem::path(ContentDir()) / relativePath;
  std::ifstream in(full, std::ios::binary);
  std::error_code ec;
  // On some platforms a directory opens as a stream without failing, so it is tested for
  // separately. The error_code overload keeps that test from throwing.
  if (!in || std::filesystem::is_directory(full, ec)) {
    error = relativePath + ": cannot read " + full.string();
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto tree = std::make_shared<ContentTree>();
  tree->file = relativePath;
  // toml++ reports bad syntax by throwing; it is turned into "file:line:column: reason" here, so
  // callers only deal with null and `error`.
  try {
    tree->root = toml::parse(text.str(), relativePath);
  } catch (const toml::parse_error& e) {
    const auto& where = e.source().begin;
    error = relativePath + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) + ": " +
            std::string(e.description());
    return nullptr;
  }
  return tree;
}

ContentNode RootOf(std::shared_ptr<ContentTree> tree) {
  // Taken before the move, which leaves `tree` null. The table itself stays where it is on the
  // heap, so the pointer remains good.
  const toml::node* root = &tree->root;
  return ContentNode(std::move(tree), root, "");
}
}  // namespace

// Nothing is cached: each call reads and parses the file again and returns a separate tree.
std::optional<ContentNode> LoadContent(const std::string& relativePath, std::string& error) {
  auto tree = ParseContentFile(relativePath, error);
  if (!tree) return std::nullopt;
  return RootOf(std::move(tree));
}

namespace {
// Loaded on the first call and held for the rest of the run. If that load fails, the error is
// logged once and an empty node is kept; later calls do not try again.
ContentNode& AppConfigSlot() {
  static ContentNode config = [] {
    std::string error;
    auto node = LoadContent("app.toml", error);
    if (!node) {
      Log::Error("Content: " + error);
      return ContentNode();
    }
    return *node;
  }();
  return config;
}

const char* KindName(const toml::node& n) {
  if (n.is_table()) return "a table";
  if (n.is_array()) return "a list";
  if (n.is_string()) return "text";
  if (n.is_integer()) return "a whole number";
  if (n.is_floating_point()) return "a number";
  if (n.is_boolean()) return "true or false";
  // The kinds left in TOML are date, time and date-time.
  return "a date or time";
}

// Lays `over` onto `base`, key by key; every key of `over` must be in `base` with its kind.
bool Overlay(toml::table& base, const toml::table& over, const std::string& path, std::string& error) {
  // Values are written as the loop goes, so a failure can leave `base` partly changed; pass a tree
  // that can be thrown away. For example, [net] port = 81 over a base with port and host under net
  // recurses with path "net", replaces net.port and leaves net.host alone.
  for (const auto& [key, value] : over) {
    const std::string name = path.empty() ? std::string(key.str()) : path + "." + std::string(key.str());
    toml::node* mine = base.get(key.str());
    if (!mine) {
      error = "unknown key " + name + " (content/app.toml has no such key)";
      return false;
    }
    // The kinds must match exactly: 5 is refused where the base has 5.0, since one is an integer
    // and the other a floating-point node.
    if (mine->type() != value.type()) {
      error = name + " must be " + KindName(*mine) + ", as in content/app.toml, not " + KindName(value);
      return false;
    }
    if (value.is_table()) {
      if (!Overlay(*mine->as_table(), *value.as_table(), name, error)) return false;
    } else {
      // A list is replaced as a whole, not merged element by element.
      base.insert_or_assign(key.str(), value);
    }
  }
  return true;
}
}  // namespace

const ContentNode& AppConfig() { return AppConfigSlot(); }

bool OverrideAppConfig(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  if (!in || std::filesystem::is_directory(file, ec)) {
    error = file + ": cannot read it";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  toml::table over;
  try {
    over = toml::parse(text.str(), file);
  } catch (const toml::parse_error& e) {
    const auto& where = e.source().begin;
    error = file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) + ": " +
            std::string(e.description());
    return false;
  }
  // Starts from a fresh parse, not from the tree in use, so a failed overlay leaves the current
  // configuration untouched. A second successful call likewise builds on content/app.toml alone
  // and drops the first file's values.
  auto tree = ParseContentFile("app.toml", error);
  if (!tree) return false;
  if (!Overlay(tree->root, over, "", error)) {
    error = file + ": " + error;
    return false;
  }
  // If nothing has read the configuration yet, this call also triggers the slot's own first load,
  // whose result is then replaced. References from AppConfig() refer to the slot and see the new
  // tree.
  AppConfigSlot() = RootOf(std::move(tree));
  return true;
}

}  // namespace ml
