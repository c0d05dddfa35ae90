// The garage line-up from content/vehicles.toml, and what a broken file does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "driving/vehicle_catalog.h"
#include "engine/files/files_setup.h"
#include "engine/log/log_capture.h"
#include "platform/content.h"

namespace ml {
namespace {

// Checks the vehicle catalog on the shipped vehicles.toml and on broken files written for one test
// at a time. Tests that go through VehicleCatalog::Load note CapturedLogCount first and hand it to
// ErrorsSince, which picks out the error lines logged from that index on, so earlier output does
// not count. Tests that need the messages themselves call LoadContent and then FromContent, which
// fills a vector instead. In both cases a refused value must leave the default in place.
std::vector<std::string> ErrorsSince(std::size_t first) {
  std::vector<std::string> out;
  auto lines = CapturedLogLines();
  for (std::size_t i = first; i < lines.size(); ++i)
    if (lines[i].level == LogLevel::Error) out.push_back(lines[i].text);
  return out;
}

TEST(VehicleCatalog, ShippedLineUpLoadsCleanlyAndDiffersInFeel) {
  std::size_t before = CapturedLogCount();
  VehicleCatalog c = VehicleCatalog::Load("vehicles.toml");
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(ErrorsSince(before).empty()) << ErrorsSince(before).front();
  ASSERT_GE(c.count(), 6);
  EXPECT_EQ(c.at(0).price, 0);
  std::set<std::string> names;
  // Sets drop duplicates, so their sizes count distinct values. With six vehicles, five distinct
  // masses still allow one pair to share a mass.
  std::set<float> masses, topSpeeds, power;
  for (const VehicleSpec& s : c.all()) {
    names.insert(s.name);
    masses.insert(s.mass);
    topSpeeds.insert(s.MaxSpeed);
    power.insert(s.MotorPower);
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(c.count()));
  EXPECT_GE(masses.size(), 5u);
  EXPECT_GE(topSpeeds.size(), 5u);
  EXPECT_GE(power.size(), 5u);
  EXPECT_EQ(c.Prices().size(), static_cast<std::size_t>(c.count()));
  EXPECT_EQ(c.at(99).name, c.at(0).name) << "an index outside the line-up gives vehicle 0";
}

class BrokenVehicleFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("mudlark-vehicles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SetContentDir(dir.string());
  }
  void TearDown() override {
    SetContentDir("");
    std::filesystem::remove_all(dir);
  }
  // The temporary stream closes at the end of the statement, so a load on the next line sees the
  // whole text. Opening it truncates the file, so a second Write replaces the first.
  void Write(const std::string& text) { std::ofstream(dir / "vehicles.toml") << text; }
  std::filesystem::path dir;
};

TEST_F(BrokenVehicleFile, EachBadKeyIsNamedAndKeepsItsDefault) {
  Write(R"(
[[vehicle]]
name = "Cheap"
price = 100
mass = -5
MaxSpeed = "fast"
style = "boat"
paint = [2, 0, 0]
colour = "red"
wheelbase = 3.1
wheels = 5
spare_wheel = "boot"
roof_rack = "yes"
)");
  std::string error;
  // The text is valid TOML, so parsing has to succeed; refusing the values is left to FromContent.
  auto root = LoadContent("vehicles.toml", error);
  ASSERT_TRUE(root) << error;
  std::vector<std::string> errors;
  VehicleCatalog c = VehicleCatalog::FromContent(*root, errors);
  const VehicleSpec defaults;
  const VehicleSpec& v = c.at(0);
  EXPECT_EQ(v.price, 0) << "vehicle 0 is owned from the start";
  EXPECT_EQ(v.mass, defaults.mass);
  EXPECT_EQ(v.MaxSpeed, defaults.MaxSpeed);
  EXPECT_EQ(v.style, defaults.style);
  EXPECT_EQ(v.paint, defaults.paint);
  EXPECT_FLOAT_EQ(v.wheelbase, 3.1f) << "good keys are still read";
  EXPECT_EQ(v.wheels, 4);
  EXPECT_EQ(v.spareWheel, defaults.spareWheel);
  for (const char* key :
       {"price", "mass", "MaxSpeed", "style", "paint", "colour", "wheels", "spare_wheel", "roof_rack"}) {
    // One message must hold both the file name and the key, so an error that names only one of
    // them does not count.
    bool named = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
      return e.find("vehicles.toml") != std::string::npos && e.find(key) != std::string::npos;
    });
    EXPECT_TRUE(named) << "no error names " << key;
  }
  // Eleven keys are written and nine are bad, so name and wheelbase must add no message.
  EXPECT_EQ(errors.size(), 9u);
}

// Numbers TOML allows but no vehicle can have (nan, inf, a float's overflow, a price past 32 bits)
// are refused as read, with the file, the field and the range in the message.
TEST_F(BrokenVehicleFile, NonFiniteAndHugeNumbersAreRefusedByName) {
  struct Case {
    const char* line;
    const char* expected;
  };
  // 1e39 is finite as a double but overflows a float, so for mass it gets the range message, not
  // the one for nan and inf. 4294967396 is 2^32 + 100: cut to 32 bits it would pass as a price of
  // 100.
  const Case cases[] = {
      {"mass = nan", "vehicle[0].mass: expected a finite number"},
      {"mass = inf", "vehicle[0].mass: expected a finite number"},
      {"mass = 1e39", "vehicle[0].mass: must be above 0 and at most 1000000"},
      {"spring_target = -nan", "vehicle[0].spring_target: expected a finite number"},
      {"damper = 1e30", "vehicle[0].damper: must lie between 0 and 1000000000"},
      {"price = 4294967396", "vehicle[0].price: must lie between 0 and 1000000000"},
      {"center_of_mass = [0, nan, 0]", "vehicle[0].center_of_mass: expected three numbers"},
      {"center_of_mass = [0, 1e39, 0]", "vehicle[0].center_of_mass: expected three numbers"},
      {"paint = [nan, 0, 0]", "vehicle[0].paint: expected a colour: three numbers from 0 to 1"},
  };
  for (const Case& c : cases) {
    Write(std::string("[[vehicle]]\nname = \"Test\"\n") + c.line + "\n");
    std::string error;
    auto root = LoadContent("vehicles.toml", error);
    ASSERT_TRUE(root) << error;
    std::vector<std::string> errors;
    VehicleCatalog catalog = VehicleCatalog::FromContent(*root, errors);
    // An ASSERT, because errors[0] is read next. It also shows that one bad value is reported
    // once.
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0], std::string("vehicles.toml: ") + c.expected) << c.line;
    const VehicleSpec& v = catalog.at(0);
    const VehicleSpec defaults;
    EXPECT_EQ(v.mass, defaults.mass) << c.line;
    EXPECT_EQ(v.centerOfMass, defaults.centerOfMass) << c.line;
  }
}

// The table header lacks its second closing bracket, so the file fails as a whole, not key by key.
// The catalog still holds one vehicle, which keeps at(0) usable.
TEST_F(BrokenVehicleFile, UnreadableFileLeavesOneDefaultVehicleAndOneError) {
  Write("[[vehicle]\nname = ");
  std::size_t before = CapturedLogCount();
  VehicleCatalog c = VehicleCatalog::Load("vehicles.toml");
  ASSERT_EQ(c.count(), 1);
  EXPECT_EQ(c.at(0).price, 0);
  auto errors = ErrorsSince(before);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("vehicles.toml"), std::string::npos);
}

}  // namespace
}  // namespace ml
