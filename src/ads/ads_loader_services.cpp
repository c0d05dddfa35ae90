// AdsLoader's side of the player services: the leaderboard pass-throughs and the analytics
// events timed by the scheduler's own play-time clock.
#include "ads/ads_loader.h"

#include "platform/log.h"
#include "services/analytics_events.h"

namespace ml {

namespace ev = analytics_events;

// The reference is tested at each call, and a missing one is passed over without a log line,
// unlike a missing Analyticals in SendEvent.
void AdsLoader::ShowLeaderboardUI() {
  if (leaderBoard) leaderBoard->OnShowLeaderBoardUI();
}

// The id and the score are handed on unchanged; without a leaderboard the score is dropped, not
// kept for later.
void AdsLoader::PostScoreToLeaderboard(const std::string& LeaderboardID, std::int32_t Score) {
  if (leaderBoard) leaderBoard->OnAddScoreToLeaderBorad(LeaderboardID, Score);
}

void AdsLoader::ShowAchievementsUI() {
  if (leaderBoard) leaderBoard->OnShowAchievementsUI();
}

void AdsLoader::PostAchievementIncrement(const std::string& AchievementID, std::int32_t IncrementValue) {
  if (leaderBoard) leaderBoard->AchivementIncrement(AchievementID, IncrementValue);
}

// The progress value is neither clamped nor scaled on the way, so callers must use the scale that
// LeaderBoard expects.
void AdsLoader::PostAchievementProgress(const std::string& AchievementID, float ProgressValue) {
  if (leaderBoard) leaderBoard->AchivementProgress(AchievementID, ProgressValue);
}

std::string AdsLoader::ConvertToTime(float Seconds) { return ev::ConvertToTime(Seconds); }

void AdsLoader::SendEvent(const std::string& text) {
  // The test is made for every event, so sending resumes as soon as a reference is set. Events
  // that came before that are not queued.
  if (Analyticals) {
    Analyticals->LogEvent(text);
    return;
  }
  // A scene that forgot the reference: the events go nowhere, and the log says it once.
  if (!eventsUnwiredSaid_) Log::Warning("AdsLoader: no Analyticals set; events are not sent (" + text + ")");
  // The flag is set on every unsent event, but only the first finds it false. A successful send
  // does not clear it, so losing the reference again later is silent.
  eventsUnwiredSaid_ = true;
}

// PlayTime is read at the moment of the call, so the text carries the play time at which the event
// happened, not the time at which it is delivered.
void AdsLoader::GameQuitLogEvent() { SendEvent(ev::GameQuit(PlayTime())); }
void AdsLoader::OpenGarageEventLog() { SendEvent(ev::OpenGarage(PlayTime())); }
void AdsLoader::OpenShopEventLog() { SendEvent(ev::OpenShop(PlayTime())); }
void AdsLoader::MissionOrLevelStartedEventLog(std::int32_t) { SendEvent(ev::MissionStarted(PlayTime())); }
// Unlike its neighbours this event carries no play time, only the score and the outcome.
void AdsLoader::MissionResultEventLog(std::int32_t LevelScore, bool IsMissionSuccessful) {
  SendEvent(ev::MissionResult(LevelScore, IsMissionSuccessful));
}
void AdsLoader::ItemPurchaseEventLog(const std::string& ItemName, std::int32_t ItemPrice) {
  // Name and price go into the event as given and no play time is added; this only reports a
  // purchase and takes no payment.
  SendEvent(ev::ItemPurchase(ItemName, ItemPrice));
}
void AdsLoader::PauseEventLog() { SendEvent(ev::Pause(PlayTime())); }
void AdsLoader::BackToMenuFromPauseEventLog() { SendEvent(ev::BackToMenuFromPause(PlayTime())); }
void AdsLoader::BackToMenuFromMissionResultEventLog() { SendEvent(ev::BackToMenuFromMissionResult(PlayTime())); }
void AdsLoader::NextFromMissionResultEventLog() { SendEvent(ev::NextFromMissionResult(PlayTime())); }

}  // namespace ml
