// The frame order and lifecycle of components, recorded as a trace of calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/runtime.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"

namespace ml {
namespace {

// Tracer components append one entry per callback to this list, and the first tests run frames on
// a Runtime and compare the list with an exact sequence, so both the order and the absence of
// calls are checked. The list is global and outlives each test: SetUp empties it, and tests empty
// it again once their objects are set up, so that an expected sequence holds just what follows.
// The later tests keep the same fixture but compare lookup results after structure changes with
// known pointers or with a fresh walk.
std::vector<std::string> g_trace;

class Tracer : public Component {
  ML_COMPONENT(Tracer)
 public:
  std::string id;
  std::function<void(Tracer&)> onUpdate;
  explicit Tracer(std::string i = "") : id(std::move(i)) {}
  void Awake() override { g_trace.push_back("Awake:" + id); }
  void OnEnable() override { g_trace.push_back("OnEnable:" + id); }
  void Start() override { g_trace.push_back("Start:" + id); }
  void FixedUpdate() override { g_trace.push_back("FixedUpdate:" + id); }
  void Update() override {
    g_trace.push_back("Update:" + id);
    if (onUpdate) {
      // Taken out and cleared before the call, so it runs in one Update and no more, and the hook
      // may set a new onUpdate without destroying the function that is running. The explicit
      // nullptr is needed because a moved-from std::function has no guaranteed state.
      auto f = std::move(onUpdate);
      onUpdate = nullptr;
      f(*this);
    }
  }
  void LateUpdate() override { g_trace.push_back("LateUpdate:" + id); }
  void OnDisable() override { g_trace.push_back("OnDisable:" + id); }
  void OnDestroy() override { g_trace.push_back("OnDestroy:" + id); }
};

class RuntimeLifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_trace.clear(); }
  Runtime rt;
};

TEST_F(RuntimeLifecycle, FrameOrderAndMidFrameCreation) {
  GameObject* a = CreateGameObject("A");
  a->AddComponent<Tracer>("A");
  // No frame has run yet, so AddComponent made both calls itself; Start is left to the first
  // frame.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Awake:A", "OnEnable:A"}));
  g_trace.clear();

  // Created during Update: awoken at once, started and updated only from the next pass.
  a->GetComponent<Tracer>()->onUpdate = [](Tracer& t) { CreateGameObject("B")->AddComponent<Tracer>("B"); };
  rt.Frame(0.02);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Start:A", "FixedUpdate:A", "Update:A", "Awake:B", "OnEnable:B",
                                               "LateUpdate:A"}));
  g_trace.clear();
  rt.Frame(0.02);
  // Start:B precedes even A's FixedUpdate, and each pass covers both objects before the next pass
  // begins.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Start:B", "FixedUpdate:A", "FixedUpdate:B", "Update:A", "Update:B",
                                               "LateUpdate:A", "LateUpdate:B"}));
}

TEST_F(RuntimeLifecycle, DestroyWaitsForEndOfFrameChildrenFirst) {
  GameObject* parent = CreateGameObject("P");
  parent->AddComponent<Tracer>("P");
  GameObject* child = CreateGameObject("C", parent);
  child->AddComponent<Tracer>("C");
  rt.Frame(0.02);
  g_trace.clear();
  // The raw child pointer dangles once the object is freed; a Ref turns false instead, so it can
  // still be asked afterwards.
  Ref<GameObject> childRef = child;
  // Destroy is called from inside the Update of a component on the same object, so freeing at once
  // would pull the component out from under its running method.
  parent->GetComponent<Tracer>()->onUpdate = [parent](Tracer&) { Destroy(parent); };
  rt.Frame(0.02);
  // Still updated in the frame of the destroy; freed after LateUpdate, children first.
  std::vector<std::string> expected{"FixedUpdate:P", "FixedUpdate:C", "Update:P",    "Update:C",    "LateUpdate:P",
                                    "LateUpdate:C",  "OnDisable:C",   "OnDestroy:C", "OnDisable:P", "OnDestroy:P"};
  EXPECT_EQ(g_trace, expected);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(rt.activeScene().Roots().empty());
}

TEST_F(RuntimeLifecycle, HiddenObjectIsSkippedAndWokenWhenShown) {
  GameObject* g = CreateGameObject("H");
  g->SetActive(false);
  g->AddComponent<Tracer>("H");
  EXPECT_TRUE(g_trace.empty());  // an inactive object's component waits to be woken
  rt.Frame(0.02);
  EXPECT_TRUE(g_trace.empty());
  g->SetActive(true);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Awake:H", "OnEnable:H"}));
  g->SetActive(false);
  EXPECT_EQ(g_trace.back(), "OnDisable:H");
}

TEST_F(RuntimeLifecycle, FixedStepsFollowGameTime) {
  GameObject* g = CreateGameObject("F");
  auto* t = g->AddComponent<Tracer>("F");
  (void)t;
  auto countFixed = [] { return std::count(g_trace.begin(), g_trace.end(), "FixedUpdate:F"); };
  for (int i = 0; i < 50; ++i) rt.Frame(0.02);
  EXPECT_EQ(countFixed(), 50);  // exactly one step per 0.02 s frame, no rounding drift
  g_trace.clear();
  rt.SetTimeScale(0.5f);
  // Each frame now adds 0.01 s of game time, so a 0.02 s step falls due every second frame: 50 *
  // 0.01 / 0.02 = 25.
  for (int i = 0; i < 50; ++i) rt.Frame(0.02);
  EXPECT_EQ(countFixed(), 25);
  g_trace.clear();
  rt.SetTimeScale(1.0f);
  // 0.333 / 0.02 = 16.65, so 16 whole steps run. The loops above end on whole steps; a leftover of
  // 0.01 s carried into this frame would make it 17.
  rt.Frame(1.0);  // a long frame is capped at 0.333 s of game time
  EXPECT_EQ(countFixed(), 16);
  EXPECT_NEAR(rt.deltaTime(), 0.333f, 1e-6);
}

// A component that refers to its child and to a component in its tree.
class Holder : public Component {
  ML_COMPONENT(Holder)
 public:
  Ref<GameObject> child;
  Ref<Tracer> tracer;
  Ref<GameObject> outside;
  int value = 0;
  // Hands the visitor each field with its name. The copy test expects all four to carry over:
  // value unchanged, child and tracer turned to the copy's own parts, outside left alone.
  void Fields(FieldVisitor& v) override {
    v.Field("child", child);
    v.Field("tracer", tracer);
    v.Field("outside", outside);
    v.Field("value", value);
  }
};

TEST_F(RuntimeLifecycle, InstantiateRemapsReferencesInsideTheCopy) {
  GameObject* other = CreateGameObject("Other");
  GameObject* tmpl = CreateGameObject("Rock");
  GameObject* part = CreateGameObject("Part", tmpl);
  auto* tr = part->AddComponent<Tracer>("part");
  auto* h = tmpl->AddComponent<Holder>();
  h->child = part;
  h->tracer = tr;
  h->outside = other;
  h->value = 7;
  GameObject* copy = Instantiate(*tmpl);
  auto* hc = copy->GetComponent<Holder>();
  ASSERT_NE(hc, nullptr);
  EXPECT_EQ(copy->name, "Rock(Clone)");
  EXPECT_EQ(hc->value, 7);
  EXPECT_EQ(hc->child.get(), &copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(hc->tracer.get(), copy->transform().GetChild(0)->gameObject().GetComponent<Tracer>());
  EXPECT_EQ(hc->outside.get(), other);  // outside the template: unchanged
  EXPECT_NE(hc->tracer.get(), tr);
}

TEST_F(RuntimeLifecycle, InvokeByNameAndCancel) {
  auto* t = CreateGameObject("I")->AddComponent<Tracer>("I");
  int fired = 0, repeated = 0;
  t->Invoke("Once", 1.0f, [&] { ++fired; });
  t->InvokeRepeating("Tick", 0.5f, 0.5f, [&] { ++repeated; });
  t->Invoke("Never", 0.1f, [&] { ADD_FAILURE(); });
  t->CancelInvoke("Never");
  EXPECT_TRUE(t->IsInvoking("Once"));
  for (int i = 0; i < 100; ++i) rt.Frame(0.02);  // 2 s
  EXPECT_EQ(fired, 1);
  // Due at 0.5, 1.0, 1.5 and 2.0 s; the last falls on the final frame, so a clock that drifted
  // short would give 3.
  EXPECT_EQ(repeated, 4);
  EXPECT_FALSE(t->IsInvoking("Once"));
}

}  // namespace
}  // namespace ml

namespace ml {
namespace {

class Findable : public Component {
  ML_COMPONENT(Findable)
};

// Lookups are remembered between structure changes; every kind of change must show at once.
TEST_F(RuntimeLifecycle, FindObjectOfTypeFollowsEveryStructureChange) {
  // Asked once before one exists, so a remembered empty answer would show up in the next lookup.
  EXPECT_EQ(FindObjectOfType<Findable>(), nullptr);
  GameObject* a = CreateGameObject("A");
  auto* fa = a->AddComponent<Findable>();
  EXPECT_EQ(FindObjectOfType<Findable>(), fa);
  a->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Findable>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Findable>(true), fa);
  GameObject* hiddenParent = CreateGameObject("HiddenParent");
  hiddenParent->SetActive(false);
  GameObject* b = CreateGameObject("B");
  auto* fb = b->AddComponent<Findable>();
  EXPECT_EQ(FindObjectOfType<Findable>(), fb);
  // B stays active itself and is hidden through its new parent alone, so a change of parent must
  // drop the remembered answer too.
  b->transform().SetParent(&hiddenParent->transform());
  EXPECT_EQ(FindObjectOfType<Findable>(), nullptr);
  // Shown again before the destroy, so that the null below comes from the destroy and not from
  // being hidden.
  a->SetActive(true);
  Destroy(a);
  rt.Frame(0.02);
  EXPECT_EQ(FindObjectOfType<Findable>(), nullptr);
  EXPECT_EQ(FindObjectsOfType<Findable>(true).size(), 1u);
  GameObject* copy = Instantiate(*b);
  copy->transform().SetParent(nullptr);
  EXPECT_NE(FindObjectOfType<Findable>(), nullptr);
  EXPECT_NE(FindObjectOfType<Findable>(), fb);
}

// The kept list of a tree's components must say what a fresh walk says after each kind of change:
// parts added, hidden, shown, moved out, destroyed, and another tree asked for.
TEST_F(RuntimeLifecycle, ComponentsInTreeAgreeWithAFreshWalk) {
  GameObject* car = CreateGameObject("Car");
  GameObject* wheel = CreateGameObject("Wheel", car);
  GameObject* hub = CreateGameObject("Hub", wheel);
  GameObject* other = CreateGameObject("Other");
  other->AddComponent<Findable>();
  car->AddComponent<Findable>();
  hub->AddComponent<Findable>();
  // One object serves all checks, since only a list carried over from before a change can be out
  // of date.
  ComponentsInTree<Findable> kept;
  // Asks the same object for the active list and the list with hidden ones in turn, so neither may
  // be handed out for the other.
  auto agrees = [&](GameObject& root, const char* after) {
    EXPECT_EQ(kept.Of(root), root.GetComponentsInChildren<Findable>()) << after;
    EXPECT_EQ(kept.Of(root, true), root.GetComponentsInChildren<Findable>(true)) << after << ", hidden ones too";
  };
  agrees(*car, "the first look");
  wheel->AddComponent<Findable>();
  agrees(*car, "a part added");
  wheel->SetActive(false);
  agrees(*car, "a wheel hidden");
  EXPECT_EQ(kept.Of(*car).size(), 1u);
  wheel->SetActive(true);
  car->SetActive(false);
  agrees(*car, "the whole car hidden");
  car->SetActive(true);
  // The hub becomes a root, so destroying the wheel next does not take it along and it can be
  // asked on its own at the end.
  hub->transform().SetParent(nullptr);
  agrees(*car, "a part moved out");
  Destroy(wheel);
  rt.Frame(0.02);
  agrees(*car, "a part destroyed");
  // Nothing changes between the last three looks, so only the different root can tell the kept
  // list to refresh.
  agrees(*other, "another tree");
  agrees(*hub, "the part on its own");
}

class FindableToo : public Findable {
  ML_COMPONENT(FindableToo)
};
class Marker1 : public Component {
  ML_COMPONENT(Marker1)
};
class Marker2 : public Component {
  ML_COMPONENT(Marker2)
};
class Marker3 : public Component {
  ML_COMPONENT(Marker3)
};
class Marker4 : public Component {
  ML_COMPONENT(Marker4)
};
// Never added to an object, so asking for it is the lookup that must keep finding nothing.
class Marker5 : public Component {
  ML_COMPONENT(Marker5)
};

// GetComponent remembers its answers while the structure stays put: they must say what a search
// says after components come and go, and when more kinds are asked for than it keeps.
TEST_F(RuntimeLifecycle, GetComponentAnswersFollowEveryChange) {
  GameObject* car = CreateGameObject("Car");
  EXPECT_EQ(car->GetComponent<Findable>(), nullptr);
  auto* first = car->AddComponent<FindableToo>();
  EXPECT_EQ(car->GetComponent<Findable>(), first) << "added after a miss";
  EXPECT_EQ(car->GetComponent<FindableToo>(), first) << "by its own type";
  // Matches Findable exactly, yet the derived component added earlier stays the answer until it is
  // destroyed.
  auto* second = car->AddComponent<Findable>();
  auto* m1 = car->AddComponent<Marker1>();
  auto* m2 = car->AddComponent<Marker2>();
  auto* m3 = car->AddComponent<Marker3>();
  auto* m4 = car->AddComponent<Marker4>();
  // Six kinds are asked for in turn, so by the time one is asked again five others have come
  // between.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(car->GetComponent<Marker1>(), m1) << "round " << round;
    EXPECT_EQ(car->GetComponent<Marker2>(), m2) << "round " << round;
    EXPECT_EQ(car->GetComponent<Marker3>(), m3) << "round " << round;
    EXPECT_EQ(car->GetComponent<Marker4>(), m4) << "round " << round;
    EXPECT_EQ(car->GetComponent<Findable>(), first) << "round " << round;
    EXPECT_EQ(car->GetComponent<Marker5>(), nullptr) << "round " << round;
  }
  Destroy(first);
  rt.Frame(0.02);
  EXPECT_EQ(car->GetComponent<Findable>(), second) << "the first one destroyed";
  EXPECT_EQ(car->GetComponent<FindableToo>(), nullptr) << "the first one destroyed";
  Destroy(m1);
  rt.Frame(0.02);
  EXPECT_EQ(car->GetComponent<Marker1>(), nullptr);
  EXPECT_EQ(car->GetComponent<Marker2>(), m2);
}

}  // namespace
}  // namespace ml
