/*
 * Records the player's run one sample per fixed step and replays the best saved run of the same
 * level and vehicle beside it. Start takes both numbers from GameManager, so the active vehicle
 * must be chosen by then, and loads the saved run. FixedUpdate waits for the countdown, then
 * records and replays in step, so equal frame numbers mean equal driving time. Passing a gate
 * compares the two frame numbers and shows the difference. At the finish the run replaces the file
 * if it left more time; the frame updates only time out the label and fade the ghost.
 */
#include "gameplay/ghost_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "core/pref_keys.h"
#include "driving/offroad_car_controller.h"
#include "driving/vehicle_catalog.h"
#include "gameplay/game_manager.h"
#include "gameplay/ghost_split.h"
#include "gameplay/level_route.h"
#include "gameplay/suv_controller.h"
#include "platform/camera.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace ml {

namespace {

constexpr glm::vec4 kLostColour{1.0f, 0.45f, 0.35f, 1.0f};    // behind the ghost
constexpr glm::vec4 kGainedColour{0.45f, 1.0f, 0.55f, 1.0f};  // ahead of it

// The fixed step as whole microseconds, 0.02 s giving 20000. It is stored with a run and handed to
// the decoder on loading.
int StepMicros() { return static_cast<int>(std::lround(Time::fixedDeltaTime() * 1.0e6f)); }

std::string Seconds(float s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

std::string Which(int level, int vehicle) {
  return "level " + std::to_string(level) + " with vehicle " + std::to_string(vehicle);
}

}  // namespace

void GhostRun::Fields(FieldVisitor& v) {
  v.Field("SplitLabel", SplitLabel);
  v.Field("ToggleCaption", ToggleCaption);
  v.Field("GhostCar", GhostCar);
  v.Field("hidden", hidden);
  v.Field("replayFrame", replayFrame);
  v.Field("recordedFrames", recordedFrames);
  v.Field("bestTimeLeft", bestTimeLeft);
  v.Field("lastSplit", lastSplit);
}

void GhostRun::Awake() { instance = this; }

void GhostRun::OnDestroy() {
  // A newer instance may have taken the pointer already, so it is cleared only by its current
  // owner.
  if (instance == this) instance = nullptr;
}

std::string GhostRun::FilePath(int level, int vehicle) {
  return Files::Combine(Files::PersistentDataPath(), ghost::FileName(level, vehicle));
}

// An empty result with an empty `why` means no run has been saved yet; a filled `why` means a file
// exists but cannot be used.
std::optional<ghost::Recording> GhostRun::Load(int level, int vehicle, std::string& why) {
  why.clear();
  const std::string path = FilePath(level, vehicle);
  if (!Files::Exists(path)) return std::nullopt;
  auto bytes = Files::ReadAllBytes(path);
  if (!bytes) {
    why = "it cannot be read";
    return std::nullopt;
  }
  ghost::Recording r;
  const ghost::ReadError error = ghost::Decode(*bytes, level, vehicle, StepMicros(), r);
  if (error != ghost::ReadError::None) {
    why = ghost::Describe(error);
    return std::nullopt;
  }
  return r;
}

void GhostRun::Start() {
  GameManager* gm = GameManager::instance;
  if (!gm || !gm->ActiveVehicle || gm->Cars.empty()) {
    SetEnabled(false);
    return;
  }
  level_ = gm->LevelNo + 1;
  const auto car = std::find(gm->Cars.begin(), gm->Cars.end(), gm->ActiveVehicle);
  // A vehicle missing from Cars gets the index one past the end; LoadGhost builds catalogue entry
  // 0 for a number the catalogue lacks.
  vehicle_ = static_cast<int>(car - gm->Cars.begin());
  hidden = Prefs().GetInt(keys::GhostHidden) != 0;
  if (const LevelInfo* level = gm->CurrentLevel(); level && level->LevelParent)
    if (const auto* route = level->LevelParent->GetComponent<LevelRoute>()) gates_ = RouteCheckpoints(route->points);
  // The tracker keeps a pointer to gates_, so the list must stay in place and unchanged during the
  // run.
  playerGates_ = CheckpointTracker(&gates_);
  LoadGhost();
  if (SplitLabel) SplitLabel->gameObject().SetActive(false);
  ApplyVisibility();
}

void GhostRun::LoadGhost() {
  std::string why;
  replay_ = Load(level_, vehicle_, why);
  if (!why.empty()) {
    Log::Warning("Ghost: " + ghost::FileName(level_, vehicle_) + " is ignored: " + why);
    return;
  }
  if (!replay_) return;
  bestTimeLeft = replay_->timeLeft();
  const VehicleCatalog& catalog = VehicleCatalog::Get();
  ghostParts_ = BuildGhostVehicle(gameObject().scene(), catalog.at(catalog.contains(vehicle_) ? vehicle_ : 0));
  GhostCar = ghostParts_.root;
  // Where the ghost passed each checkpoint, found as the player's passing is found.
  CheckpointTracker tracker(&gates_);
  // -1 marks a gate the saved run did not pass; Record shows no split there.
  ghostGateFrames_.assign(gates_.size(), -1);
  for (std::size_t i = 0; i < replay_->frames.size(); ++i)
    if (auto gate = tracker.Step(ghost::Dequantise(replay_->frames[i]).position))
      ghostGateFrames_[*gate] = static_cast<int>(i);
  Replay();  // the ghost waits on its first frame until the run starts
  // Replay has just advanced the counter to 1. Back at 0, the ghost's first frame falls on the
  // step that records the player's first.
  replayFrame = 0;
  Log::Info("Ghost: the best run of " + Which(level_, vehicle_) + " drives beside you (" +
            Seconds(replay_->timeLeft()) + " left, " + std::to_string(replay_->frames.size()) + " frames)");
}

// ---- every fixed step ----

void GhostRun::FixedUpdate() {
  GameManager* gm = GameManager::instance;
  if (!gm || !gm->ActiveVehicle) return;
  if (phase_ == Phase::Waiting) {
    if (!gm->isTime) return;
    // Control falls through to the Running branch, so the step that sees the countdown start is
    // already recorded.
    phase_ = Phase::Running;
    // Room for the whole level at once: growing by doubling mid-drive copied the run so far in
    // one step (0.2 ms at 8 192 frames).
    if (const LevelInfo* level = gm->CurrentLevel()) {
      // A level of 120 s at 0.02 s per step reserves 6001 samples; the cap on frames limits very
      // long levels.
      const double steps = std::ceil(std::max(0.0f, level->LevelTime) / Time::fixedDeltaTime()) + 1;
      recording_.reserve(static_cast<std::size_t>(std::min<double>(steps, ghost::kMaxFrames)));
    }
  }
  if (phase_ == Phase::Running) {
    const SuvController* suv = gm->ActiveSuv();
    // Tested before the countdown: a finished run whose isTime is already false would otherwise be
    // dropped by the next branch.
    if (gm->IsComplete) {
      phase_ = Phase::Over;
      // A run that reached the finish but is also marked failed is not kept.
      if (!(suv && suv->isFailed())) SaveIfBest(gm->mytime);
    } else if (gm->isGameOver() || !gm->isTime || (suv && suv->isFailed())) {
      phase_ = Phase::Over;  // out of time, crashed or left: nothing to keep
    } else {
      Record();
    }
  }
  // Runs after the player's run is over as well, so the ghost drives on to its own last frame.
  Replay();
}

ghost::Pose GhostRun::VehiclePose() {
  GameObject& vehicle = *GameManager::instance->ActiveVehicle;
  ghost::Pose pose;
  pose.position = vehicle.transform().position();
  pose.rotation = vehicle.transform().rotation();
  // The spin stored is the one reached before this step; the loop below adds the step's turns for
  // the next sample.
  pose.spin = spin_;
  if (auto* car = vehicle.GetComponent<OffroadCarController>()) {
    for (std::size_t w = 0; w < car->Wheels.size() && w < spin_.size(); ++w) {
      WheelCollider* wc = car->Wheels[w].wheelCollider.get();
      if (!wc) continue;
      if (w == 0) pose.steer = wc->steerAngle;
      // The next frame's spin: this step's turns at the wheel's speed.
      spin_[w] += wc->rpm() / 60.0f * Time::fixedDeltaTime();
    }
  }
  return pose;
}

void GhostRun::Record() {
  if (recording_.size() >= ghost::kMaxFrames) {
    Log::Warning("Ghost: this run is longer than a ghost may be; it is not recorded further");
    // Leaving the Running phase here also means that finishing later saves nothing, so a cut-off
    // run cannot become the ghost.
    phase_ = Phase::Over;
    return;
  }
  const ghost::Sample sample = ghost::Quantise(VehiclePose(), recording_.empty() ? nullptr : &recording_.back());
  recording_.push_back(sample);
  recordedFrames = static_cast<int>(recording_.size());
  const int frame = recordedFrames - 1;
  // The position is taken back from the stored sample, as LoadGhost does for the ghost, so both
  // sides carry the same rounding. The tracker steps even without a ghost, but ghostGateFrames_ is
  // filled only when one was loaded, hence the test of replay_.
  if (auto gate = playerGates_.Step(ghost::Dequantise(sample).position); gate && replay_) {
    const int ghostFrame = ghostGateFrames_[*gate];
    if (ghostFrame >= 0) {
      // Positive means the player is later: frame 1550 against the ghost's 1500 is 50 steps, or 1
      // s at 0.02 s per step.
      ShowSplit(static_cast<float>(frame - ghostFrame) * Time::fixedDeltaTime());
      Log::Info("Ghost: checkpoint " + std::to_string(*gate + 1) + ": " + SplitText(lastSplit));
    }
  }
}

void GhostRun::Replay() {
  if (!replay_ || !GhostCar) return;
  const int last = static_cast<int>(replay_->frames.size()) - 1;
  const ghost::Pose pose = ghost::Dequantise(replay_->frames[std::min(replayFrame, last)]);
  // The ghost stands in the scene's root, so its own pose is its world pose: set as decoded, it
  // is exactly the recorded one.
  Transform& t = GhostCar->transform();
  t.localPosition = pose.position;
  t.localRotation = pose.rotation;
  PoseGhostWheels(ghostParts_, pose.steer, pose.spin);
  // The counter stops one past the last frame while the pose stays on the last one: with 3 frames
  // it goes 0, 1, 2, 3, 3.
  replayFrame = std::min(replayFrame + 1, last + 1);
}

// ---- the end of a run ----

void GhostRun::SaveIfBest(float timeLeft) {
  ghost::Recording run;
  run.level = level_;
  run.vehicle = vehicle_;
  run.timeLeftMs = static_cast<int>(std::lround(timeLeft * 1000.0f));
  run.stepMicros = StepMicros();
  // Compared in whole milliseconds, as stored, and a tie keeps the old ghost. Without a loaded
  // ghost, any finished run with samples is written.
  if (replay_ && run.timeLeftMs <= replay_->timeLeftMs) {
    Log::Info("Ghost: " + Seconds(run.timeLeft()) + " left does not beat the best run of " + Which(level_, vehicle_) +
              " (" + Seconds(replay_->timeLeft()) + " left); the ghost stays");
    return;
  }
  if (recording_.empty()) return;
  run.frames = recording_;
  const std::vector<std::uint8_t> bytes = ghost::Encode(run);
  if (!Files::WriteAllBytes(FilePath(level_, vehicle_), bytes)) {
    Log::Warning("Ghost: the best run of " + Which(level_, vehicle_) + " could not be saved");
    return;
  }
  // Updated only after the file is written, so a failed save leaves the old best time showing.
  bestTimeLeft = run.timeLeft();
  Log::Info("Ghost: the best run of " + Which(level_, vehicle_) + " is saved: " + Seconds(run.timeLeft()) + " left, " +
            std::to_string(run.frames.size()) + " frames, " + std::to_string(bytes.size()) + " bytes");
}

// ---- what the player sees ----

void GhostRun::ShowSplit(float seconds) {
  lastSplit = seconds;
  if (!SplitLabel) return;
  SplitLabel->text = SplitText(seconds);
  // A player up to 0.05 s behind still gets the gained colour: 0.04 is green, 0.10 is red.
  SplitLabel->color = seconds > 0.05f ? kLostColour : kGainedColour;
  splitShownFor_ = 0.0f;
  // While the ghost is hidden the split is still computed and kept in lastSplit, but the label
  // stays off.
  SplitLabel->gameObject().SetActive(!hidden);
}

void GhostRun::Update() {
  if (!SplitLabel || !SplitLabel->gameObject().activeSelf()) return;
  // Counts unscaled time, so the label's display time does not depend on the time scale.
  splitShownFor_ += Time::unscaledDeltaTime();
  if (splitShownFor_ >= kSplitShowSeconds) SplitLabel->gameObject().SetActive(false);
}

// The camera and the player have moved this frame (or, when their own late updates come after
// this one, a frame ago, which no fade shows).
void GhostRun::LateUpdate() {
  GameManager* gm = GameManager::instance;
  const Camera* camera = Camera::main();
  if (!ghostDriving() || !camera || !gm || !gm->ActiveVehicle) return;
  const glm::vec3 eye = camera->transform().position(), ghost = GhostCar->transform().position();
  const glm::vec3 player = gm->ActiveVehicle->transform().position();
  // Visibility depends on three distances: camera to ghost, camera to player and ghost to player.
  FadeGhost(ghostParts_,
            GhostVisibility(glm::distance(eye, ghost), glm::distance(eye, player), glm::distance(ghost, player)));
}

bool GhostRun::ghostDriving() const { return GhostCar && GhostCar->activeSelf(); }

void GhostRun::ApplyVisibility() {
  // Hiding only deactivates the object. Replay goes on posing it, so a ghost switched back on
  // appears where its run has got to.
  if (GhostCar) GhostCar->SetActive(replay_.has_value() && !hidden);
  if (hidden && SplitLabel) SplitLabel->gameObject().SetActive(false);
  if (ToggleCaption) ToggleCaption->text = hidden ? "GHOST: OFF" : "GHOST: ON";
}

void GhostRun::ToggleGhost() {
  hidden = !hidden;
  Prefs().SetInt(keys::GhostHidden, hidden ? 1 : 0);
  // Written out at once, so the choice does not wait for a later flush.
  Prefs().Flush();
  ApplyVisibility();
}

}  // namespace ml
