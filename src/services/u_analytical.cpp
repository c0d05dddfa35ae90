/*
 * Turns game events into analytics messages: each event operation has its text built by
 * analytics_events and hands it to LogEvent, the one way out for custom events. The timed ones
 * read the clock that LateUpdate advances, through PlayTime.
 */
#include "services/u_analytical.h"

#include "platform/analytics.h"
#include "platform/time.h"
#include "services/analytics_events.h"

namespace ml {

namespace ev = analytics_events;

void UAnalytical::Fields(FieldVisitor& v) { v.Field("TotalGamePlayTime", TotalGamePlayTime); }

void UAnalytical::Awake() { Analytics::SendGameStart(); }

// Added late in the frame, so an event sent earlier in the same frame carries the total up to the
// frame before.
void UAnalytical::LateUpdate() { TotalGamePlayTime += Time::deltaTime(); }

void UAnalytical::OnApplicationQuit() { GameQuitLogEvent(); }

void UAnalytical::LogEvent(const std::string& Message) { Analytics::SendCustomEvent(Message); }

std::string UAnalytical::ConvertToTime(float Seconds) { return ev::ConvertToTime(Seconds); }

// With the clock at 65.4 seconds this sends "GameQuit_GameplayTime: 0:1:5".
void UAnalytical::GameQuitLogEvent() { LogEvent(ev::GameQuit(PlayTime())); }
void UAnalytical::OpenGarageEventLog() { LogEvent(ev::OpenGarage(PlayTime())); }
void UAnalytical::OpenShopEventLog() { LogEvent(ev::OpenShop(PlayTime())); }
void UAnalytical::MissionOrLevelStartedEventLog(std::int32_t MissionNumber) {
  // Two arguments pick the overload that names the mission.
  LogEvent(ev::MissionStarted(MissionNumber, PlayTime()));
}
void UAnalytical::MissionResultEventLog(std::int32_t LevelScore, bool IsMissionSuccessful) {
  // Carries no play time, so the clock is not read here.
  LogEvent(ev::MissionResult(LevelScore, IsMissionSuccessful));
}
void UAnalytical::ItemPurchaseEventLog(const std::string& ItemName, std::int32_t ItemPrice) {
  LogEvent(ev::ItemPurchase(ItemName, ItemPrice));
}
void UAnalytical::PauseEventLog() { LogEvent(ev::Pause(PlayTime())); }
void UAnalytical::BackToMenuFromPauseEventLog() { LogEvent(ev::BackToMenuFromPause(PlayTime())); }
void UAnalytical::BackToMenuFromMissionResultEventLog() { LogEvent(ev::BackToMenuFromMissionResult(PlayTime())); }
void UAnalytical::NextFromMissionResultEventLog() { LogEvent(ev::NextFromMissionResult(PlayTime())); }

}  // namespace ml
