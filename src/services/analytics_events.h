// The texts of the analytics events: a fixed label, mostly followed by the play time so far. Both
// senders build them here, UAnalytical with its own clock and the ad scheduler with its own, so
// the labels (misspellings and missing colons included) are written once.
#pragma once

#include <cstdint>
#include <string>

namespace ml::analytics_events {

// Hours, minutes and whole seconds of `seconds`, without leading zeros: 3725.9 -> "1:2:5".
// Computed in single precision, each division truncated toward zero.
std::string ConvertToTime(float seconds);

// `playTime` below is the ConvertToTime text of the sender's clock.
std::string GameQuit(const std::string& playTime);
std::string OpenGarage(const std::string& playTime);
std::string OpenShop(const std::string& playTime);
// The ad scheduler's text leaves the mission number out; UAnalytical's names it.
std::string MissionStarted(const std::string& playTime);
std::string MissionStarted(std::int32_t missionNumber, const std::string& playTime);
std::string MissionResult(std::int32_t levelScore, bool isMissionSuccessful);
std::string ItemPurchase(const std::string& itemName, std::int32_t itemPrice);
std::string Pause(const std::string& playTime);
std::string BackToMenuFromPause(const std::string& playTime);
std::string BackToMenuFromMissionResult(const std::string& playTime);
std::string NextFromMissionResult(const std::string& playTime);

}  // namespace ml::analytics_events
