// UAnalytical: reports what the player does to the analytics service as events whose whole
// meaning is their name (a fixed label, mostly followed by the play time so far). It sends the
// standard game-start event when it is created and the quit event when the app quits, and keeps
// its own play-time clock on game time, so time spent paused does not count.
//
// It lives on the player services' object that survives every scene, next to the ad scheduler,
// whose event operations hand their texts to LogEvent through its `Analyticals` reference.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene.h"

namespace ml {

class UAnalytical : public Component {
  ML_COMPONENT(UAnalytical)

 public:
  // Play time in seconds: 0 when created, grows by each frame's game time. Never reset.
  float TotalGamePlayTime = 0.0f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void LateUpdate() override;
  void OnApplicationQuit() override;

  // Sends `Message` as a custom event with no parameters; the service's answer is ignored.
  void LogEvent(const std::string& Message);
  // "1:2:5" for 3725.9 seconds.
  static std::string ConvertToTime(float Seconds);

  // The event operations, timed by this component's own clock.
  void GameQuitLogEvent();
  void OpenGarageEventLog();
  void OpenShopEventLog();
  void MissionOrLevelStartedEventLog(std::int32_t MissionNumber);
  void MissionResultEventLog(std::int32_t LevelScore, bool IsMissionSuccessful);
  void ItemPurchaseEventLog(const std::string& ItemName, std::int32_t ItemPrice);
  void PauseEventLog();
  void BackToMenuFromPauseEventLog();
  void BackToMenuFromMissionResultEventLog();
  void NextFromMissionResultEventLog();

 private:
  std::string PlayTime() const { return ConvertToTime(TotalGamePlayTime); }
};

}  // namespace ml
