// Content files: readings, and error messages that name the file and the field.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/files/files_setup.h"
#include "platform/content.h"
#include "platform/device.h"
#include "platform/web.h"
#include "services_test_helpers.h"

namespace ml {
namespace {

// Writes small TOML files into a scratch folder, reads them back through LoadContent, and checks
// both the values and the wording of paths and errors. SetUp points the process-wide content
// folder at the scratch folder and TearDown takes it off again, so Write has to come before
// LoadContent within each test. Every lookup gives a ContentNode that carries its own path, which
// is what the error texts are built from. The tests outside the fixture read the app's own
// configuration or pass plain strings to the URL builder.
class ContentReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ofstream does not create folders, so without this one Write would fail silently and the
    // tests would see only a failed load.
    std::filesystem::create_directories(dir_.path() / "levels");
    SetContentDir(dir_.str());
  }
  void TearDown() override { SetContentDir(""); }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // LoadContent opens the file.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_.file(name)) << text; }

  testing::ScratchDir dir_;
};

TEST_F(ContentReader, ReadsTablesArraysAndValues) {
  Write("levels/level01.toml", R"(
time = 120
name = "River crossing"
night = false
[finish]
position = [10.5, 0, -3]
radius = 4.0
[[trigger]]
tag = "Finish"
[[trigger]]
tag = "Fail"
)");
  std::string error;
  auto level = LoadContent("levels/level01.toml", error);
  ASSERT_TRUE(level) << error;
  EXPECT_EQ((*level)["time"].asInt(), 120);
  // An integer also reads as a number, but not the other way round: radius = 4.0 gives no value
  // from asInt below.
  EXPECT_EQ((*level)["time"].asNumber(), 120.0);
  EXPECT_EQ((*level)["name"].asString(), "River crossing");
  EXPECT_EQ((*level)["night"].asBool(), false);
  EXPECT_EQ((*level)["finish"]["position"].asVec3(), glm::vec3(10.5f, 0.0f, -3.0f));
  EXPECT_EQ((*level)["finish"]["radius"].asInt(), std::nullopt) << "a float is not an integer";
  EXPECT_EQ((*level)["trigger"].size(), 2u);
  EXPECT_EQ((*level)["trigger"].at(1)["tag"].asString(), "Fail");
  // Keys come back in alphabetical order, not file order: time is written first but listed fourth.
  EXPECT_EQ(level->keys(), (std::vector<std::string>{"finish", "name", "night", "time", "trigger"}));
  EXPECT_TRUE(level->has("finish"));
  EXPECT_FALSE(level->has("start"));
}

TEST_F(ContentReader, MissingAndMistypedFieldsAreNamedWithTheirFile) {
  Write("levels/level02.toml", "[finish]\nposition = [1, 2]\n[[trigger]]\ntag = 3\n");
  std::string error;
  auto level = LoadContent("levels/level02.toml", error);
  ASSERT_TRUE(level) << error;

  // A lookup through a table that is absent still gives a node, so lookups can be chained without
  // a check at each step.
  ContentNode missing = (*level)["start"]["position"];
  EXPECT_FALSE(missing.exists());
  EXPECT_FALSE(missing.asVec3());
  EXPECT_EQ(missing.path(), "levels/level02.toml: start.position");

  ContentNode shortVector = (*level)["finish"]["position"];
  EXPECT_FALSE(shortVector.asVec3()) << "two numbers are not a position";
  EXPECT_EQ(shortVector.Error("expected three numbers"),
            "levels/level02.toml: finish.position: expected three numbers");

  ContentNode tag = (*level)["trigger"].at(0)["tag"];
  EXPECT_FALSE(tag.asString());
  EXPECT_EQ(tag.path(), "levels/level02.toml: trigger[0].tag");
  EXPECT_EQ((*level)["trigger"].at(5)["tag"].path(), "levels/level02.toml: trigger[5].tag");
  EXPECT_EQ(level->path(), "levels/level02.toml");
}

TEST_F(ContentReader, FileErrorsNameTheFileAndTheLine) {
  Write("levels/level03.toml", "time = 120\nname = \"unterminated\n");
  std::string error;
  EXPECT_FALSE(LoadContent("levels/level03.toml", error));
  EXPECT_EQ(error.rfind("levels/level03.toml:2:", 0), 0u) << error;

  EXPECT_FALSE(LoadContent("levels/level99.toml", error));
  EXPECT_EQ(error.rfind("levels/level99.toml: cannot read", 0), 0u) << error;

  EXPECT_FALSE(LoadContent("../secrets.toml", error));
  EXPECT_NE(error.find("not a path inside the content folder"), std::string::npos) << error;
}

// The shipped app.toml gives the identity and the addresses other screens open.
TEST(AppConfigFile, IdentityAndStoreAddresses) {
  SetContentDir("");
  EXPECT_EQ(Application::productName(), "Mudlark");
  EXPECT_FALSE(Application::identifier().empty());
  std::string details = StoreDetailsPageUrl(Application::identifier());
  EXPECT_NE(details.find("?id=" + Application::identifier()), std::string::npos) << details;
  // The offset found in the first address is used on the second one, which works because both
  // share the text before the query.
  EXPECT_EQ(StoreDetailsPageUrl("a b&c=d").substr(details.find("?id=")), "?id=a%20b%26c%3Dd")
      << "an id from a download cannot add query keys";
  EXPECT_NE(StoreDeveloperPageUrl().find("?id="), std::string::npos);
  EXPECT_EQ(PrivacyPolicyUrl().rfind("https://", 0), 0u);
  EXPECT_EQ(AppConfig()["notifications"]["texts"].size(), 7u);
  EXPECT_EQ(AppConfig()["ads"]["network1_sdk_key"].asString()->size(), 86u);
}

TEST(UrlWithQuery, AppendsToTheQuery) {
  EXPECT_EQ(UrlWithQuery("https://s/x", "id", "a.b"), "https://s/x?id=a.b");
  EXPECT_EQ(UrlWithQuery("https://s/x?hl=en", "id", "a"), "https://s/x?hl=en&id=a");
  // The question mark is already there, so neither a second one nor an ampersand is added.
  EXPECT_EQ(UrlWithQuery("https://s/x?", "id", "a"), "https://s/x?id=a");
}

}  // namespace
}  // namespace ml
