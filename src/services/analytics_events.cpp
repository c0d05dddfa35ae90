/*
 * Builds each event text by joining fixed labels to the values a sender passes in; nothing here
 * keeps state or sends anything. ConvertToTime turns a clock reading into text first, and the
 * builders that carry a play time take that finished text, while the mission result and the
 * purchase carry only their own values.
 */
#include "services/analytics_events.h"

#include <cmath>

namespace ml::analytics_events {

std::string ConvertToTime(float seconds) {
  // A clock that is not a number (never one the game keeps) reads as no time at all.
  if (!std::isfinite(seconds)) seconds = 0.0f;
  // Each step takes the whole units out and hands the remainder on. For 4000 seconds, hours is 1
  // and 400 seconds remain, minutes is 6 and 40 seconds remain, giving "1:6:40".
  const auto hours = static_cast<std::int64_t>(seconds / 3600.0f);
  const float rest = seconds - static_cast<float>(hours) * 3600.0f;
  const auto minutes = static_cast<std::int64_t>(rest / 60.0f);
  const auto secs = static_cast<std::int64_t>(rest - static_cast<float>(minutes) * 60.0f);
  return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(secs);
}

std::string GameQuit(const std::string& t) { return "GameQuit_GameplayTime: " + t; }
std::string OpenGarage(const std::string& t) { return "GarageOpened_GamePlayTime:" + t; }
std::string OpenShop(const std::string& t) { return "ShopOpened_GameTime:" + t; }
std::string MissionStarted(const std::string& t) { return "MissionStarted_GameTime" + t; }
std::string MissionStarted(std::int32_t missionNumber, const std::string& t) {
  // Mission 3 at "0:1:5" reads "MissionStarted_MissionNumber:3_GameTime0:1:5".
  return "MissionStarted_MissionNumber:" + std::to_string(missionNumber) + "_GameTime" + t;
}
std::string MissionResult(std::int32_t levelScore, bool isMissionSuccessful) {
  // No separator stands between the score and the status: 50 and false give
  // "MissionComplete_Score:50Mission Status: Failed".
  return "MissionComplete_Score:" + std::to_string(levelScore) +
         "Mission Status:" + (isMissionSuccessful ? " Successfull" : " Failed");
}
std::string ItemPurchase(const std::string& itemName, std::int32_t itemPrice) {
  return "ItemPurchased_Name:" + itemName + "_ItemPrice:" + std::to_string(itemPrice);
}
std::string Pause(const std::string& t) { return "GamePaused_AtGameTime:" + t; }
std::string BackToMenuFromPause(const std::string& t) { return "BackToMenuFromPause_GameTime:" + t; }
std::string BackToMenuFromMissionResult(const std::string& t) { return "BackToMenuFromMission_GameTime:" + t; }
std::string NextFromMissionResult(const std::string& t) { return "NextMissionFromGameOver_GameTime" + t; }

}  // namespace ml::analytics_events
