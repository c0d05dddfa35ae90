// Whole levels in the real "GamePlay" scene, headless, with the physics world: the autopilot
// drives each level to the finish with time to spare, a vehicle that falls into a "Fail" volume
// crashes, and the result keys and the result screen follow at the right moments.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/engine_host.h"
#include "driving/camera_offroad_controller.h"
#include "driving/touch_controls.h"
#include "driving/vehicle_catalog.h"
#include "engine/input/input_system.h"
#include "engine/log/log_capture.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_layout.h"
#include "engine/window/window_input.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_manager.h"
#include "gameplay/level_builder.h"
#include "gameplay/level_route.h"
#include "gameplay/play_area_guard.h"
#include "gameplay/suv_controller.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/scene_loading.h"
#include "platform/terrain.h"
#include "platform/ui.h"

namespace ml {
namespace {

constexpr double kFrame = 0.02;

class LevelRun {
 public:
  LevelRun(int level, int vehicle) {
    options_.headless = true;
    options_.dataDir =
        (std::filesystem::temp_directory_path() / ("mudlark-level-run-" + std::to_string(level) + "-" +
                                                   std::to_string(vehicle) + "-" + std::to_string(::getpid())))
            .string();
    std::filesystem::remove_all(options_.dataDir);
    options_.level = level;
    options_.vehicle = vehicle;
    host_ = std::make_unique<app::EngineHost>(options_);
    Prefs().SetInt("Tutorial", 1);
    host_->LoadFirstScene(options_);
    Frame();
  }
  ~LevelRun() {
    host_.reset();
    std::filesystem::remove_all(options_.dataDir);
  }
  void Frame() {
    host_->runtime().Frame(kFrame, [] { GetInputSystem().BeginFrame(static_cast<float>(kFrame)); });
  }
  void Seconds(double s) {
    for (long i = 0; i < std::lround(s / kFrame); ++i) Frame();
  }
  bool InGameplay() const { return SceneManager::ActiveSceneName() == "GamePlay"; }
  GameManager* gm() const { return InGameplay() ? GameManager::instance : nullptr; }

 private:
  app::Options options_;
  std::unique_ptr<app::EngineHost> host_;
};

struct RunCase {
  int level;
  int vehicle;
};

std::string Name(const ::testing::TestParamInfo<RunCase>& info) {
  return "Level" + std::to_string(info.param.level) + "Vehicle" + std::to_string(info.param.vehicle);
}

class AutopilotLevelTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(AutopilotLevelTest, FinishesWithAFifthOfTheTimeLeft) {
  const RunCase c = GetParam();
  if (c.vehicle >= VehicleCatalog::Get().count()) GTEST_SKIP() << "the line-up has no vehicle " << c.vehicle;
  LevelRun run(c.level, c.vehicle);
  GameManager* gm = run.gm();
  ASSERT_NE(gm, nullptr) << "level " << c.level << " did not start";
  const float levelTime = gm->CurrentLevel()->LevelTime;
  gm->ObjectiveOk();
  auto* pilot = FindObjectOfType<Autopilot>(true);
  ASSERT_NE(pilot, nullptr);
  pilot->SetEnabled(true);

  // Drive until the finish, or until the level ends some other way.
  const long maxFrames = std::lround(levelTime / kFrame) + 50;
  for (long i = 0; i < maxFrames && run.InGameplay() && !gm->IsComplete; ++i) run.Frame();
  ASSERT_TRUE(run.InGameplay()) << "left the level: " << Prefs().GetString("GameOver");
  ASSERT_TRUE(gm->IsComplete) << "not at the finish with " << gm->mytime << " s left";
  // The bumps of the road and the landing of the final jump leave the windows whole.
  EXPECT_FALSE(gm->ActiveSuv()->Glass->activeSelf()) << "the windows broke on the way";
  const float left = gm->mytime;
  std::printf("level %2d vehicle %d: %.2f s of %.0f s left (%.0f %%)\n", c.level, c.vehicle, left, levelTime,
              100.0f * left / levelTime);
  EXPECT_GE(left, 0.2f * levelTime);

  run.Seconds(1.96);
  EXPECT_EQ(Prefs().GetString("GameOver"), "");
  run.Seconds(0.08);
  EXPECT_EQ(Prefs().GetString("GameOver"), "LevelComplete");
  EXPECT_EQ(Prefs().GetInt("TotalEarning"), 150);
  EXPECT_EQ(Prefs().GetInt("Time"), static_cast<int>(left));
  run.Seconds(0.9);
  EXPECT_TRUE(run.InGameplay());
  run.Seconds(0.1);
  ASSERT_TRUE(SceneExists("Game Over"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Game Over");
}

// The line-up in content/vehicles.toml; the cases are made before any content is read.
constexpr int kLineUp = 8;

TEST(LevelRunTest, AcceptanceRunsCoverTheWholeLineUp) {
  EXPECT_EQ(VehicleCatalog::Get().count(), kLineUp) << "change kLineUp so every vehicle is driven";
}

std::vector<RunCase> AcceptanceRuns() {
  std::vector<RunCase> runs;
  for (int level = 1; level <= kLevelCount; ++level) runs.push_back({level, 0});
  // Every vehicle on the first and the last level.
  for (int vehicle = 1; vehicle < kLineUp; ++vehicle) {
    runs.push_back({1, vehicle});
    runs.push_back({kLevelCount, vehicle});
  }
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Acceptance, AutopilotLevelTest, ::testing::ValuesIn(AcceptanceRuns()), Name);

// A knock that hurts: the vehicle rolling into a rock of level 1 at `speed` m/s, or dropped onto
// its wheels from `height` m above the ground. The windows break in a crash or a fall, not in a
// nudge or a bump.
struct KnockCase {
  const char* what;
  float speed;   // m/s towards a rock (0: no rock)
  float height;  // m dropped
  bool breaks;
};

GameObject* BigRock(GameManager& gm) {
  for (auto* s : gm.CurrentLevel()->LevelParent->GetComponentsInChildren<SphereCollider>())
    if (s->gameObject().name == "Rock" && s->radius > 0.8f) return &s->gameObject();
  return nullptr;
}

void Place(GameObject& car, glm::vec3 at, const glm::vec3& velocity) {
  auto* body = car.GetComponent<Rigidbody>();
  car.transform().SetPositionAndRotation(at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  body->MovePosition(at);
  body->MoveRotation(car.transform().rotation());
  body->SetAngularVelocity(glm::vec3(0.0f));
  body->SetVelocity(velocity);
}

TEST(LevelRunTest, CrashesAndFallsBreakTheWindowsNudgesAndBumpsDoNot) {
  const KnockCase cases[] = {
      {"nudging a rock", 4.0f, 0.0f, false},
      {"crashing into a rock", 10.0f, 0.0f, true},
      {"dropping onto the wheels from 2 m", 0.0f, 2.0f, false},
      {"falling 12 m", 0.0f, 12.0f, true},
  };
  for (const KnockCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelRun run(1, 0);
    GameManager* gm = run.gm();
    ASSERT_NE(gm, nullptr);
    gm->ObjectiveOk();
    run.Seconds(1.0);  // settled on its wheels at the start
    GameObject* car = gm->ActiveVehicle.get();
    GameObject* glass = gm->ActiveSuv()->Glass.get();
    ASSERT_FALSE(glass->activeSelf());
    if (c.speed > 0.0f) {
      GameObject* rock = BigRock(*gm);
      ASSERT_NE(rock, nullptr) << "level 1 has no rock";
      // On the ground 6 m short of the rock, facing it (+z) and rolling at it.
      glm::vec3 at = rock->transform().position() - glm::vec3(0.0f, 0.0f, 6.0f);
      RaycastHit ground;
      ASSERT_TRUE(Physics::Raycast({at.x, 200.0f, at.z}, {0, -1, 0}, ground, 400.0f));
      at.y = ground.point.y + 0.8f;
      Place(*car, at, {0.0f, 0.0f, c.speed});
      float nearest = 1e9f;
      for (int i = 0; i < 100; ++i) {
        run.Frame();
        nearest = std::min(nearest, glm::distance(car->transform().position(), rock->transform().position()));
      }
      ASSERT_LT(nearest, 4.0f) << "never reached the rock";
    } else {
      const glm::vec3 at = car->transform().position() + glm::vec3(0.0f, c.height, 0.0f);
      Place(*car, at, glm::vec3(0.0f));
      run.Seconds(3.0);
      ASSERT_LT(car->transform().position().y, at.y - c.height + 1.0f) << "never came down";
    }
    EXPECT_EQ(glass->activeSelf(), c.breaks);
  }
}

// The first "Fail" volume of the level that is being played.
Collider* FailVolume(GameManager& gm) {
  for (auto* box : gm.CurrentLevel()->LevelParent->GetComponentsInChildren<BoxCollider>(true))
    if (box->CompareTag("Fail") && box->isTrigger) return box;
  return nullptr;
}

TEST(LevelRunTest, FallingIntoAFailVolumeStoresCrashAndLoadsTheResultFourSecondsLater) {
  LevelRun run(1, 0);
  GameManager* gm = run.gm();
  ASSERT_NE(gm, nullptr);
  gm->ObjectiveOk();
  Collider* fail = FailVolume(*gm);
  ASSERT_NE(fail, nullptr) << "level 1 has no Fail volume";
  // Drop the vehicle from a little above into deep water inside the volume, away from the island
  // in its middle (where the finish is); physics does the rest.
  const Bounds b = fail->bounds();
  GameObject* car = gm->ActiveVehicle.get();
  glm::vec3 drop(0.0f);
  bool found = false;
  for (float r = 17.0f; r < 0.5f * (b.max.x - b.min.x) && !found; r += 1.0f) {
    for (int k = 0; k < 8 && !found; ++k) {
      const float a = glm::radians(45.0f * k);
      const glm::vec3 p(b.center().x + r * std::cos(a), 60.0f, b.center().z + r * std::sin(a));
      RaycastHit ground;
      if (Physics::Raycast(p, {0, -1, 0}, ground, 200.0f) && ground.point.y < b.max.y - 1.0f) {
        drop = {p.x, b.max.y + 1.5f, p.z};
        found = true;
      }
    }
  }
  ASSERT_TRUE(found) << "no deep water inside the Fail volume";
  car->transform().SetPosition(drop);
  car->GetComponent<Rigidbody>()->MovePosition(drop);
  SuvController* suv = gm->ActiveSuv();
  int frames = 0;
  while (!suv->isFailed() && frames < 200) {
    run.Frame();
    ++frames;
  }
  ASSERT_TRUE(suv->isFailed()) << "the vehicle never reached the Fail volume";
  EXPECT_FALSE(gm->AllControls->activeSelf());

  run.Seconds(1.96);
  EXPECT_EQ(Prefs().GetString("GameOver"), "");
  run.Seconds(0.06);
  EXPECT_EQ(Prefs().GetString("GameOver"), "Crash");
  EXPECT_EQ(Prefs().GetInt("TotalEarning"), 0);
  run.Seconds(1.9);
  EXPECT_TRUE(run.InGameplay());
  run.Seconds(0.2);
  ASSERT_TRUE(SceneExists("Game Over"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Game Over");
}

// A player who misses a bend and keeps the throttle down reaches the edge of the map: the
// vehicle must stay over the ground there, not drop into the void where no respawn can help, and
// once up on the rim of hills it is brought back to the track.
TEST(LevelRunTest, VehicleDrivenAtTheMapEdgeStaysOnTheMap) {
  LevelRun run(1, 0);
  GameManager* gm = run.gm();
  ASSERT_NE(gm, nullptr);
  gm->ObjectiveOk();
  GameObject* car = gm->ActiveVehicle.get();
  auto* body = car->GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  constexpr float kMapSize = 600.0f;  // level 1's terrain covers 0..600 on x and z
  auto* guard = gm->CurrentLevel()->LevelParent->GetComponent<PlayAreaGuard>();
  ASSERT_NE(guard, nullptr);
  for (const glm::vec3 dir : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
    SCOPED_TRACE("heading (" + std::to_string(dir.x) + ", " + std::to_string(dir.z) + ")");
    // 20 m short of the edge, on the ground, rushing at it at 25 m/s.
    glm::vec3 at = glm::vec3(300.0f) + dir * 280.0f;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({at.x, 200.0f, at.z}, {0, -1, 0}, hit, 400.0f));
    at.y = hit.point.y + 1.0f;
    car->transform().SetPosition(at);
    car->transform().SetEulerAngles({0.0f, glm::degrees(std::atan2(dir.x, dir.z)), 0.0f});
    body->MovePosition(at);
    body->MoveRotation(car->transform().rotation());
    body->SetAngularVelocity(glm::vec3(0.0f));
    body->SetVelocity(dir * 25.0f);
    const int returnsBefore = guard->returns;
    run.Seconds(4.0);
    const glm::vec3 p = car->transform().position();
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LE(p.x, kMapSize);
    EXPECT_GE(p.z, 0.0f);
    EXPECT_LE(p.z, kMapSize);
    RaycastHit ground;
    ASSERT_TRUE(Physics::Raycast(p + glm::vec3(0, 50, 0), {0, -1, 0}, ground, 200.0f)) << "off the map";
    EXPECT_GT(p.y, ground.point.y - 3.0f) << "fell through the ground";
    // Up on the rim of hills it is out of play: it was brought back to the track.
    EXPECT_EQ(guard->returns, returnsBefore + 1);
    EXPECT_FALSE(guard->Outside(p));
  }
  // Wherever the runs left the vehicle, a respawn hands it back to the map.
  gm->Respawn();
  run.Seconds(3.0);
  const glm::vec3 p = car->transform().position();
  EXPECT_GE(p.z, 0.0f);
  RaycastHit below;
  EXPECT_TRUE(Physics::Raycast(p + glm::vec3(0, 50, 0), {0, -1, 0}, below, 200.0f));
  EXPECT_GT(p.y, below.point.y - 3.0f) << "respawned into the void";
}

// The distance along the route of the point of the route nearest to `p` (on the ground plane),
// and how far off the route `p` is.
struct OnRoute {
  float along = 0.0f;
  float off = 1e9f;
  glm::vec2 direction{0.0f};
};
OnRoute NearestOnRoute(const LevelRoute& route, const glm::vec3& p) {
  OnRoute best;
  float start = 0.0f;
  for (std::size_t i = 0; i + 1 < route.points.size(); ++i) {
    const glm::vec2 a(route.points[i].x, route.points[i].z), b(route.points[i + 1].x, route.points[i + 1].z);
    const glm::vec2 ab = b - a, q(p.x, p.z);
    const float len = glm::length(ab);
    const float u = std::clamp(glm::dot(q - a, ab) / std::max(len * len, 1e-6f), 0.0f, 1.0f);
    const float off = glm::length(q - (a + ab * u));
    if (off < best.off) best = {start + u * len, off, ab / std::max(len, 1e-6f)};
    start += len;
  }
  return best;
}

// A respawn puts the vehicle back on the road, a little behind the nearest point of the route and
// facing along it, wherever it was and whichever way it faced; it lands on its wheels there.
TEST(LevelRunTest, RespawnPutsTheVehicleBackOnTheRouteBehindItFacingAlongIt) {
  LevelRun run(1, 0);
  GameManager* gm = run.gm();
  ASSERT_NE(gm, nullptr);
  gm->ObjectiveOk();
  const LevelRoute* route = gm->CurrentLevel()->LevelParent->GetComponent<LevelRoute>();
  ASSERT_NE(route, nullptr);
  GameObject* car = gm->ActiveVehicle.get();
  // 25 m to the side of the road's tenth point, on the ground, facing the edge of the map (-z).
  glm::vec3 at = route->points[10] + glm::vec3(0.0f, 0.0f, -25.0f);
  RaycastHit ground;
  ASSERT_TRUE(Physics::Raycast({at.x, 200.0f, at.z}, {0, -1, 0}, ground, 400.0f));
  at.y = ground.point.y + 1.0f;
  Place(*car, at, glm::vec3(0.0f));
  car->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
  car->GetComponent<Rigidbody>()->MoveRotation(car->transform().rotation());
  run.Seconds(1.0);
  const OnRoute before = NearestOnRoute(*route, car->transform().position());

  gm->Respawn();
  const glm::vec3 p = car->transform().position();
  const OnRoute after = NearestOnRoute(*route, p);
  EXPECT_LT(after.off, 1.0f) << "not on the road";
  EXPECT_LT(after.along, before.along) << "not behind the nearest point";
  EXPECT_GT(after.along, before.along - 15.0f) << "too far back";
  const glm::vec3 f = car->transform().forward();
  EXPECT_GT(glm::dot(glm::normalize(glm::vec2(f.x, f.z)), after.direction), 0.98f) << "not facing along the road";
  run.Seconds(2.0);
  EXPECT_GT(car->transform().up().y, 0.95f) << "not on its wheels";
  EXPECT_LT(NearestOnRoute(*route, car->transform().position()).off, 2.0f);
  EXPECT_EQ(gm->lifes, 2);
}

// Quick presses of the respawn button while one respawn is under way spend no more lives.
TEST(LevelRunTest, QuickRespawnPressesSpendOneLife) {
  LevelRun run(1, 0);
  GameManager* gm = run.gm();
  ASSERT_NE(gm, nullptr);
  gm->ObjectiveOk();
  for (int press = 0; press < 5; ++press) {
    gm->Respawn();
    run.Seconds(0.04);
  }
  EXPECT_EQ(gm->lifes, 2);
  EXPECT_EQ(gm->LifesText->text, "2 /3");
  run.Seconds(2.0);
  gm->Respawn();
  EXPECT_EQ(gm->lifes, 1) << "a later press respawns again";
}

// The free view on a phone: a drag on the screen where no control is turns it, with a finger or,
// in the window, with the mouse; a finger holding the gas pedal meanwhile still drives.
TEST(LevelRunTest, ADragOffTheControlsTurnsTheFreeViewWhileAnotherFingerDrives) {
  for (const bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "mouse" : "fingers");
    LevelRun run(1, 0);
    GameManager* gm = run.gm();
    ASSERT_NE(gm, nullptr);
    gm->ObjectiveOk();
    gm->SwitchCam();  // from the follow camera to the free orbit
    auto* orbit = gm->MainCam->GetComponent<OffroadCameraController>();
    ASSERT_EQ(orbit->camType, CamType::Free);
    run.Seconds(0.5);

    const glm::ivec2 screen{1280, 720};
    SetUiCanvasSize({static_cast<float>(screen.x), kCanvasDesignHeight});
    WindowInput window;
    window.SetGeometry({1.0f, 1.0f}, screen, screen.y / kCanvasDesignHeight);
    auto finger = [&](Uint32 type, SDL_FingerID id, glm::vec2 pixels) {
      SDL_TouchFingerEvent e{};
      e.type = type;
      e.fingerId = id;
      e.x = pixels.x / screen.x;
      e.y = pixels.y / screen.y;
      window.Finger(e);
    };
    auto mouseAt = [&](Uint32 type, glm::vec2 pixels) {
      if (type == SDL_MOUSEMOTION) {
        SDL_MouseMotionEvent e{};
        e.type = type;
        e.x = static_cast<int>(pixels.x);
        e.y = static_cast<int>(pixels.y);
        e.state = SDL_BUTTON_LMASK;
        window.MouseMotion(e, false);
      } else {
        SDL_MouseButtonEvent e{};
        e.type = type;
        e.button = SDL_BUTTON_LEFT;
        e.x = static_cast<int>(pixels.x);
        e.y = static_cast<int>(pixels.y);
        window.MouseButton(e, false);
      }
    };
    // A finger on the gas pedal, held throughout.
    UiNode pedal;
    Transform* race = gm->AllControls->transform().Find("Race");
    ASSERT_TRUE(race && LayoutOf(race->gameObject(), pedal));
    finger(SDL_FINGERDOWN, 7, pedal.bounds.center());
    // The look drag starts in the middle of the screen, where no control is.
    glm::vec2 at{640.0f, 420.0f};
    if (mouse)
      mouseAt(SDL_MOUSEBUTTONDOWN, at);
    else
      finger(SDL_FINGERDOWN, 8, at);
    run.Frame();
    const float yaw = orbit->yaw();
    const glm::vec3 start = gm->ActiveVehicle->transform().position();
    for (int i = 0; i < 20; ++i) {
      at.x += 10.0f;
      if (mouse)
        mouseAt(SDL_MOUSEMOTION, at);
      else
        finger(SDL_FINGERMOTION, 8, at);
      run.Frame();
      EXPECT_EQ(TouchControls::GetAxis(TouchControls::kButtonLayer, "Vertical"), 1.0f) << "the pedal let go";
    }
    EXPECT_GT(orbit->yaw() - yaw, 20.0f) << "the drag did not turn the view";
    if (mouse)
      mouseAt(SDL_MOUSEBUTTONUP, at);
    else
      finger(SDL_FINGERUP, 8, at);
    run.Frame();
    const float after = orbit->yaw();
    run.Seconds(0.5);
    EXPECT_FLOAT_EQ(orbit->yaw(), after) << "the view turns on after the drag";
    EXPECT_GT(glm::distance(gm->ActiveVehicle->transform().position(), start), 1.0f) << "the vehicle did not drive";
    finger(SDL_FINGERUP, 7, pedal.bounds.center());
    run.Frame();
  }
}

// Space (and the gamepad's A button, which the window maps onto it) is the hand brake: held, it
// lights the HAND button and the vehicle's hand-brake light as a finger on the button does.
TEST(LevelRunTest, TheHandBrakeKeyLightsTheButtonAndTheBrakeLight) {
  LevelRun run(1, 0);
  GameManager* gm = run.gm();
  ASSERT_NE(gm, nullptr);
  gm->ObjectiveOk();
  run.Frame();
  Transform* button = gm->AllControls->transform().Find("HandBrake");
  ASSERT_NE(button, nullptr);
  auto* face = button->gameObject().GetComponent<Image>();
  auto* key = button->gameObject().GetComponent<KeyHoldButton>();
  ASSERT_TRUE(face && key);
  GameObject* light = gm->ActiveSuv()->HandBackLight.get();
  ASSERT_FALSE(light->activeSelf());
  const glm::vec4 unlit = face->color;

  GetInputSystem().SetKey(KeyCode::Space, true);
  run.Frame();
  run.Frame();
  EXPECT_TRUE(light->activeSelf());
  EXPECT_EQ(face->color, key->litColor);
  EXPECT_NE(face->color, unlit);
  GetInputSystem().SetKey(KeyCode::Space, false);
  run.Frame();
  run.Frame();
  EXPECT_FALSE(light->activeSelf());
  EXPECT_EQ(face->color, key->normalColor);
}

// The "How to drive" card names the keyboard's and the gamepad's controls beside the touch ones.
TEST(LevelRunTest, TheHowToDriveCardNamesTheKeysAndTheGamepad) {
  LevelRun run(1, 0);
  GameManager* gm = run.gm();
  ASSERT_NE(gm, nullptr);
  std::string card;
  for (Text* t : gm->Tutorial->GetComponentsInChildren<Text>(true)) card += t->text + "\n";
  ASSERT_NE(card.find("How to drive"), std::string::npos);
  for (const char* control : {"W / S", "Up / Down", "A / D", "Left / Right", "Space", "Esc", "right trigger",
                              "left trigger", "left stick", "A hand brake", "drag the screen"})
    EXPECT_NE(card.find(control), std::string::npos) << control;
}

// The life icons empty the row from its right end: after each respawn every icon still shown
// stands left of every hidden one, so no gap opens in the middle of the row.
TEST(LevelRunTest, LifeIconsDisappearFromTheRightOfTheRow) {
  LevelRun run(1, 0);
  GameManager* gm = run.gm();
  ASSERT_NE(gm, nullptr);
  gm->ObjectiveOk();
  ASSERT_EQ(gm->LifeImages.size(), 3u);
  for (int respawn = 1; respawn <= 2; ++respawn) {
    gm->Respawn();
    run.Seconds(GameManager::kRespawnSeconds + 0.1);
    float rightmostShown = -1e9f, leftmostHidden = 1e9f;
    int shown = 0;
    for (const auto& icon : gm->LifeImages) {
      const float x = icon->GetComponent<RectTransform>()->anchoredPosition.x;
      if (icon->activeSelf()) {
        rightmostShown = std::max(rightmostShown, x);
        ++shown;
      } else {
        leftmostHidden = std::min(leftmostHidden, x);
      }
    }
    EXPECT_EQ(shown, 3 - respawn);
    EXPECT_LT(rightmostShown, leftmostHidden) << "after respawn " << respawn;
  }
}

// Every entry of the level table is whole (label, objective, time, root, start, finish and
// below-water objects), but only the level that "Level" chose has content: ground, route and
// triggers. The others are outlines that cost the renderer and physics nothing.
TEST(LevelRunTest, EveryLevelOfTheTableIsThereAndOnlyTheChosenOneIsBuilt) {
  for (const int chosen : {1, kLevelCount}) {
    SCOPED_TRACE("chosen level " + std::to_string(chosen));
    LevelRun run(chosen, 0);
    GameManager* gm = run.gm();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(static_cast<int>(gm->Levels.size()), kLevelCount);
    for (int i = 0; i < kLevelCount; ++i) {
      SCOPED_TRACE("level " + std::to_string(i + 1));
      const LevelInfo& level = gm->Levels[i];
      ASSERT_TRUE(level.LevelParent);
      EXPECT_TRUE(level.startPointLevel);
      EXPECT_TRUE(level.FinishPoint);
      EXPECT_TRUE(level.BelowWater);
      EXPECT_FALSE(level.LevelNo.empty());
      EXPECT_FALSE(level.LevelObjective.empty());
      EXPECT_GT(level.LevelTime, 0.0f);
      EXPECT_LT(level.LevelTime, 599.5f);
      const bool isChosen = i == chosen - 1;
      GameObject& root = *level.LevelParent;
      EXPECT_EQ(root.activeSelf(), isChosen);
      EXPECT_EQ(!root.GetComponentsInChildren<Terrain>(true).empty(), isChosen);
      EXPECT_EQ(root.GetComponent<LevelRoute>() != nullptr, isChosen);
      EXPECT_EQ(!root.GetComponentsInChildren<BoxCollider>(true).empty(), isChosen);
    }
    EXPECT_EQ(gm->LevelNo, chosen - 1);
    EXPECT_EQ(static_cast<int>(gm->Cars.size()), VehicleCatalog::Get().count());
  }
}

// "Level" changed after the scene built its level (while the loading panel held the switch-over):
// the scene must not start on an outline, which has no ground under the vehicle.
TEST(LevelRunTest, LevelChangedDuringTheLoadIsRefusedAndLeadsBackToTheSelection) {
  LevelRun run(1, 0);
  ASSERT_TRUE(run.InGameplay());
  const std::size_t logStart = CapturedLogCount();
  auto op = SceneManager::LoadSceneAsync("GamePlay");
  ASSERT_NE(op, nullptr);
  op->allowSceneActivation = false;
  for (int i = 0; i < 100 && op->progress() < 0.9f; ++i) run.Frame();
  ASSERT_GE(op->progress(), 0.9f);
  Prefs().SetInt("Level", 4);
  op->allowSceneActivation = true;
  run.Frame();
  ASSERT_TRUE(run.InGameplay());
  ASSERT_NE(GameManager::instance, nullptr);
  EXPECT_FALSE(GameManager::instance->ActiveVehicle) << "a vehicle was placed on an outline";
  EXPECT_FALSE(GameManager::instance->Levels[3].LevelParent->activeSelf());
  bool logged = false;
  const auto lines = CapturedLogLines();
  for (std::size_t i = logStart; i < lines.size(); ++i)
    logged = logged || lines[i].text.find("level 4 was not built in this scene") != std::string::npos;
  EXPECT_TRUE(logged);
  run.Frame();
  ASSERT_TRUE(SceneExists("Level Selection"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Level Selection");
}

}  // namespace
}  // namespace ml
