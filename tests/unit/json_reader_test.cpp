// JSON readings as the promotion descriptors need them.
#include <gtest/gtest.h>

#include "platform/json.h"

namespace ml {
namespace {

// Checks how ParseJson turns text into a tree of nodes and how a node is then read as a number, a
// text, an object or a list. The tests go down the tree with member() and at(), which give no
// value when there is nothing to find, and then convert what they reach with asInt() or
// asString(). A member that is present but does not convert gives an empty reading as well, so the
// tests check the lookup and the conversion separately.
TEST(JsonReader, IntReadingOfMembers) {
  struct Reading {
    const char* json;
    std::optional<std::int32_t> expected;
  };
  // Quoted numbers read like bare ones, with a sign or outer spaces allowed, but the whole text
  // must be a 32-bit integer. "2147483647" is the largest that fits, so "2147483648" gives no
  // value instead of wrapping round.
  const std::vector<Reading> readings = {
      {R"({"Version": 7})", 7},
      {R"({"Version": "7"})", 7},
      {R"({"Version": " 12 "})", 12},
      {R"({"Version": "-3"})", -3},
      {R"({"Version": "+4"})", 4},
      {R"({"Version": "7.5"})", std::nullopt},
      {R"({"Version": 7.5})", std::nullopt},
      {R"({"Version": "seven"})", std::nullopt},
      {R"({"Version": "7a"})", std::nullopt},
      {R"({"Version": ""})", std::nullopt},
      {R"({"Version": "2147483647"})", 2147483647},
      {R"({"Version": "2147483648"})", std::nullopt},
      {R"({"Version": 99999999999})", std::nullopt},
      {R"({"Version": "-2147483648"})", INT32_MIN},
      {R"({"Version": true})", std::nullopt},
      {R"({"Version": null})", std::nullopt},
      {R"({"Version": [1]})", std::nullopt},
  };
  for (const Reading& r : readings) {
    auto root = ParseJson(r.json);
    ASSERT_TRUE(root) << r.json;
    auto v = root->member("Version");
    // Even the null member must be found, so an empty reading below comes from the conversion and
    // not from the lookup.
    ASSERT_TRUE(v) << r.json;
    EXPECT_EQ(v->asInt(), r.expected) << r.json;
  }
}

TEST(JsonReader, StringReadingKeepsTextAsIs) {
  auto root = ParseJson(R"({"AppTitle": "  Mud \"Run\" é ", "Id": 12, "F": 2.5, "B": false, "N": null, "O": {}})");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->member("AppTitle")->asString(), "  Mud \"Run\" é ");
  EXPECT_EQ(root->member("Id")->asString(), "12");
  EXPECT_EQ(root->member("F")->asString(), "2.5");
  EXPECT_EQ(root->member("B")->asString(), "false");
  EXPECT_EQ(root->member("N")->asString(), std::nullopt);
  EXPECT_EQ(root->member("O")->asString(), std::nullopt);
  EXPECT_FALSE(root->member("IconUrl").has_value()) << "an absent member is no value";
}

TEST(JsonReader, DescriptorShape) {
  const char* text = R"({
    "Version": "3",
    "AppsList-iOS": [{"Id": "ios.only"}],
    "AppsList-Android": [
      {"AppTitle": "Hill Climb", "IconUrl": "http://x/0.png", "Id": "com.example.hill"},
      {"AppTitle": "Boat", "Id": "com.example.boat"}
    ]
  })";
  auto root = ParseJson(text);
  ASSERT_TRUE(root && root->isObject());
  // Keys keep the order of the text. Sorting would put "AppsList-Android" first.
  EXPECT_EQ(root->keys(), (std::vector<std::string>{"Version", "AppsList-iOS", "AppsList-Android"}));
  auto list = root->member("AppsList-Android");
  ASSERT_TRUE(list && list->isArray());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(list->at(0)->member("Id")->asString(), "com.example.hill");
  EXPECT_FALSE(list->at(1)->member("IconUrl"));
  EXPECT_FALSE(list->at(2)) << "past the end";
  EXPECT_FALSE(list->member("Id")) << "an array has no members";
  EXPECT_FALSE(root->at(0)) << "an object has no elements";
  // A node that is neither list nor object has size 0; the length of its text does not count.
  EXPECT_EQ(root->member("Version")->size(), 0u);
}

TEST(JsonReader, NodesKeepTheirDocumentAlive) {
  std::optional<JsonNode> id;
  {
    auto root = ParseJson(R"({"AppsList-Android": [{"Id": "kept"}]})");
    // The root goes out of scope at the next brace, so the node must hold on to the parsed
    // document by itself.
    id = root->member("AppsList-Android")->at(0)->member("Id");
  }
  EXPECT_EQ(id->asString(), "kept");
}

TEST(JsonReader, UnreadableTextGivesNoTreeAndSaysWhy) {
  for (const char* bad :
       {"", "not json", "{\"Version\": 1", "{\"a\": 1,}", "[1, 2", "\xff\xfe{}", "{\"a\": \"\xc3\x28\"}"}) {
    // A fresh string for each text, so a message left from the previous one cannot satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(ParseJson(bad, &error).has_value()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  // Valid JSON whose root is not an object still parses; the caller decides it is unreadable.
  auto array = ParseJson("[1, 2]");
  ASSERT_TRUE(array);
  EXPECT_FALSE(array->isObject());
}

}  // namespace
}  // namespace ml
