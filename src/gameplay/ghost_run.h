// GhostRun: the ghost of the best run of this level with this vehicle, on the level controller's
// object of the "GamePlay" scene.
//
// From the first fixed step after the objective is acknowledged it records the player's vehicle
// pose at every fixed step (ghost_format.h). When the vehicle reaches the finish with more time
// left than the stored best, the run becomes the level's ghost: one file per level and vehicle in
// the data folder, written whole through a temporary file. A stored ghost replays from the same
// step on as a see-through copy of the vehicle that collides with nothing (driving/ghost_vehicle.h),
// frame N of the replay being exactly the pose recorded at step N; at each checkpoint of the route
// the HUD shows the time the player has lost ("+1.4") or gained ("−0.8") against it.
//
// The pause menu's toggle hides the ghost and its label ("GhostHidden" = 1) or shows them again.
// A ghost file that is damaged, cut short, of another format or of another level is ignored with
// one warning, and the next completed run takes its place.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/ghost_format.h"
#include "driving/ghost_vehicle.h"
#include "gameplay/ghost_checkpoints.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class GhostRun : public Component {
  ML_COMPONENT(GhostRun)

 public:
  inline static GhostRun* instance = nullptr;

  static constexpr float kSplitShowSeconds = 3.0f;  // real seconds a checkpoint's label stays up

  Ref<Text> SplitLabel;        // "+1.4" / "−0.8", hidden between checkpoints
  Ref<Text> ToggleCaption;     // the pause menu toggle's caption, "GHOST: ON" / "GHOST: OFF"
  Ref<GameObject> GhostCar;    // the see-through copy; made when a ghost is loaded
  bool hidden = false;         // the player hid the ghost ("GhostHidden")
  int replayFrame = 0;         // next frame of the ghost to show
  int recordedFrames = 0;      // frames of this run so far
  float bestTimeLeft = -1.0f;  // seconds left at the finish of the stored best, -1 without one
  float lastSplit = 0.0f;      // seconds lost (+) or gained (-) at the last checkpoint

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  // Fades the ghost as it comes between the camera and the player, or sinks into the player's vehicle.
  void LateUpdate() override;
  void OnDestroy() override;

  // The pause menu's toggle.
  void ToggleGhost();

  // A ghost is loaded and shown.
  bool ghostDriving() const;
  // The stored best that replays (nullptr without one), and this run's frames so far.
  const ghost::Recording* replay() const { return replay_ ? &*replay_ : nullptr; }
  const std::vector<ghost::Sample>& recording() const { return recording_; }
  // Where the ghost of `level` and `vehicle` is kept.
  static std::string FilePath(int level, int vehicle);
  // Reads the ghost of `level` and `vehicle`; nullopt when there is none or it is unusable, with
  // the reason in `why` ("" when there is simply no file).
  static std::optional<ghost::Recording> Load(int level, int vehicle, std::string& why);

 private:
  enum class Phase { Waiting, Running, Over };
  void LoadGhost();
  void Record();
  void Replay();
  void Finish();
  void SaveIfBest(float timeLeft);
  void ShowSplit(float seconds);
  void ApplyVisibility();
  ghost::Pose VehiclePose();

  int level_ = 0, vehicle_ = 0;
  Phase phase_ = Phase::Waiting;
  std::optional<ghost::Recording> replay_;
  std::vector<ghost::Sample> recording_;
  std::array<float, ghost::kWheels> spin_{};  // turns of the player's wheels so far
  GhostVehicle ghostParts_;
  std::vector<Checkpoint> gates_;
  CheckpointTracker playerGates_;
  std::vector<int> ghostGateFrames_;  // the replay frame at which the ghost passed each gate, -1 never
  float splitShownFor_ = 0.0f;
};

}  // namespace ml
