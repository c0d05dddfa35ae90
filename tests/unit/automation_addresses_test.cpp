// Addressing the live game as scripts do: Component.field, object paths, and `print scene`.
#include <gtest/gtest.h>

#include <sstream>

#include "app/automation/addresses.h"
#include "app/automation/near_values.h"
#include "engine/scene/runtime.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace ml::automation {
namespace {

enum class Mode { Free, Rotating };
// The names stand in enumerator order: Mode::Rotating is 1 and finds "Rotating" at index 1, the
// text expected for Controller.mode. A new enumerator needs its name at the same position.
constexpr const char* kModeNames[] = {"Free", "Rotating"};

// Element type of Controller::Levels. Its own Fields() supplies the last part of an address such
// as Controller.Levels[0].LevelParent.
struct LevelRow {
  std::string LevelNo;
  Ref<GameObject> LevelParent;
  void Fields(FieldVisitor& v) {
    v.Field("LevelNo", LevelNo);
    v.Field("LevelParent", LevelParent);
  }
};

// Has a member for each kind of value the tests address: numbers, a flag, a vector, an enum,
// references to an object and to a component, a list of references and a list of records. Several
// initial values are repeated as expected text in the tests, so the two change together.
class Controller : public Component {
  ML_COMPONENT(Controller)
 public:
  // 87.42 has no exact float form, so the expected text "87.42" also checks that a float is
  // written in short form, without its rounding digits.
  float mytime = 87.42f;
  int lifes = 3;
  bool isTime = false;
  glm::vec3 offset{1, 0.5f, -2};
  Mode mode = Mode::Rotating;
  Ref<GameObject> ObjectiveDialoge;
  Ref<Text> timeText;
  // Left unassigned by SetUp, so that a null reference can be resolved and printed.
  Ref<GameObject> missing;
  std::vector<Ref<GameObject>> LifeImages;
  std::vector<LevelRow> Levels;
  // The strings given here are the names used in addresses, and kModeNames supplies the text of
  // the enum.
  void Fields(FieldVisitor& v) override {
    v.Field("mytime", mytime);
    v.Field("lifes", lifes);
    v.Field("isTime", isTime);
    v.Field("offset", offset);
    v.Field("mode", mode, kModeNames);
    v.Field("ObjectiveDialoge", ObjectiveDialoge);
    v.Field("timeText", timeText);
    v.Field("missing", missing);
    v.Field("LifeImages", LifeImages);
    v.Field("Levels", Levels);
  }
};

class Inspect : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* root = CreateGameObject("Manager");
    c = root->AddComponent<Controller>();
    GameObject* canvas = CreateGameObject("Canvas");
    c->ObjectiveDialoge = CreateGameObject("ObjectiveDialoge", canvas);
    GameObject* label = CreateGameObject("timeText", canvas);
    c->timeText = label->AddComponent<Text>();
    // The leading space has to survive, and shows up inside the quotes that Resolve puts around a
    // string.
    c->timeText->text = " 2:05";
    c->LifeImages = {CreateGameObject("Life0", canvas), CreateGameObject("Life1", canvas)};
    c->Levels.push_back({"Level 1", CreateGameObject("Level1")});
    // References to an inactive object still have to resolve, and PrintScene has to list it as
    // inactive.
    c->ObjectiveDialoge->SetActive(false);
  }
  Runtime rt;
  Controller* c = nullptr;
};

TEST_F(Inspect, ResolvesFieldsListsRecordsAndPaths) {
  Resolved r = Resolve("Controller.ObjectiveDialoge");
  ASSERT_EQ(r.object, c->ObjectiveDialoge.get());
  // A reference to a component gives two results: the field text from the Text it points at, and
  // the GameObject that carries it.
  EXPECT_EQ(Resolve("Controller.timeText").field->text, "\" 2:05\"");
  EXPECT_EQ(Resolve("Controller.timeText").object->name, "timeText");
  EXPECT_EQ(Resolve("Controller.LifeImages[1]").object->name, "Life1");
  EXPECT_EQ(Resolve("Controller.Levels[0].LevelParent").object->name, "Level1");
  EXPECT_EQ(Resolve("Controller.mytime").field->text, "87.42");
  EXPECT_EQ(Resolve("Controller.mode").field->text, "Rotating");
  EXPECT_EQ(Resolve("Controller.offset").field->text, "(1, 0.5, -2)");
  EXPECT_EQ(Resolve("Canvas/Life0").object, c->LifeImages[0].get());
}

TEST_F(Inspect, ExplainsWhatIsMissing) {
  EXPECT_NE(Resolve("Controller.nothing").error.find("no public field 'nothing'"), std::string::npos);
  EXPECT_NE(Resolve("Nobody.field").error.find("no component Nobody"), std::string::npos);
  Resolved empty = Resolve("Controller.missing");
  EXPECT_EQ(empty.object, nullptr);
  EXPECT_NE(empty.error.find("empty"), std::string::npos);
}

TEST_F(Inspect, PrintSceneListsObjectsAndFields) {
  std::ostringstream out;
  PrintScene(out);
  std::string s = out.str();
  EXPECT_NE(s.find("Canvas/ObjectiveDialoge inactive tag=Untagged layer=0"), std::string::npos) << s;
  EXPECT_NE(s.find("  Controller.mytime = 87.42\n"), std::string::npos) << s;
  EXPECT_NE(s.find("  Controller.ObjectiveDialoge = Canvas/ObjectiveDialoge\n"), std::string::npos) << s;
  EXPECT_NE(s.find("  Controller.missing = null\n"), std::string::npos) << s;
  EXPECT_NE(s.find("  Controller.Levels[0].LevelNo = \"Level 1\"\n"), std::string::npos) << s;
}

// Where a 3-D object is and how a body and its wheels move are state lines: printed after a
// marker, apart from the fields a scene sets, and read by the same addresses.
TEST_F(Inspect, StateLinesAreMarkedAndAddressable) {
  GameObject* car = CreateGameObject("Car");
  car->transform().SetPosition({1, 2, 3});
  car->transform().SetEulerAngles({0, 90, 0});
  car->AddComponent<Rigidbody>()->SetVelocity({4, 0, -1});
  CreateGameObject("WheelFL", car)->AddComponent<WheelCollider>();
  CreateGameObject("Panel", CreateGameObject("Hud"))->AddComponent<RectTransform>();

  std::ostringstream out;
  PrintScene(out);
  const std::string s = out.str();
  // One pattern across two lines proves that the state lines follow directly after the object's
  // line. It stops at the opening parenthesis because converted angles may carry rounding; their
  // values are compared by distance below.
  EXPECT_NE(s.find("Car active tag=Untagged layer=0\n  [state] Transform.position = (1, 2, 3)\n"
                   "  [state] Transform.eulerAngles = ("),
            std::string::npos)
      << s;
  // Starting the pattern at the newline rules out a [state] marker before the mass.
  EXPECT_NE(s.find("\n  Rigidbody.mass = 1\n"), std::string::npos) << s;
  // No frame runs in this test, so the velocity is still exactly the one set above.
  EXPECT_NE(s.find("\n  [state] Rigidbody.velocity = (4, 0, -1)\n  [state] Rigidbody.angularVelocity = (0, 0, 0)\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("\n  [state] WheelCollider.rpm = 0\n  [state] WheelCollider.isGrounded = false\n"),
            std::string::npos)
      << s;
  // A UI object is placed by its RectTransform, not in the world.
  EXPECT_NE(s.find("Hud/Panel active tag=Untagged layer=0\n  RectTransform."), std::string::npos) << s;

  Resolved where = Resolve("Car:Transform.position");
  ASSERT_TRUE(where.field) << where.error;
  EXPECT_EQ(where.field->text, "(1, 2, 3)");
  EXPECT_TRUE(where.field->isState);
  EXPECT_EQ(where.object, car);
  Resolved turned = Resolve("Car:Transform.eulerAngles");
  ASSERT_TRUE(turned.field) << turned.error;
  EXPECT_LT(NearDistance(*ReadNearValue(turned.field->text), {0, 90, 0}), 1e-3) << turned.field->text;
  // Without an object the component name is enough here, as Car has the only Rigidbody.
  // Transform.position in the same short form is refused in the table below.
  EXPECT_EQ(Resolve("Rigidbody.velocity").field->text, "(4, 0, -1)");
  Resolved mass = Resolve("Car:Rigidbody.mass");
  ASSERT_TRUE(mass.field) << mass.error;
  EXPECT_EQ(mass.field->text, "1");
  EXPECT_FALSE(mass.field->isState);
  EXPECT_EQ(Resolve("Car/WheelFL:WheelCollider.isGrounded").field->text, "false");
  EXPECT_EQ(Resolve("Manager:Controller.lifes").field->text, "3");

  // Each row fails for a different reason, from a missing object to a missing field name. The
  // error column is only a part of the full message.
  const struct {
    const char* address;
    const char* error;
  } wrong[] = {
      {"Transform.position", "write OBJECT:Transform.position"},
      {"Nowhere:Transform.position", "no object named 'Nowhere'"},
      {"Car:Animator.speed", "Car has no component Animator"},
      {"Car:Rigidbody.speed", "no public field 'speed'"},
      {"Hud/Panel:Transform.position", "no 3-D Transform.position"},
      {"Car:Rigidbody", "expected OBJECT:Component.field"},
  };
  for (const auto& w : wrong) {
    Resolved r = Resolve(w.address);
    EXPECT_FALSE(r.field) << w.address;
    EXPECT_NE(r.error.find(w.error), std::string::npos) << w.address << ": " << r.error;
  }
}

}  // namespace
}  // namespace ml::automation
