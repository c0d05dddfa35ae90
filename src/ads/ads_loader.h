// AdsLoader: the one object through which the game asks for advertising.
//
// Screens never talk to an ad network: they name an event (the pause menu opened, Home on the
// result screen, the player asked for free cash) and the scheduler decides which of the four
// networks to try, in which order, and whether the ad is an interstitial or a rewarded video:
//
//   if (AdsLoader::instance) AdsLoader::instance->PauseMenuAds();
//
// Each event has a sequence of four network ids (from the remote setting "AdsSequence", or the
// built-in string) and a counter that rotates where in its sequence the next request starts, so
// successive requests for one event begin with a different network. A network without a ready ad
// answers false and the next one is tried; "No Ad" goes to the platform log when all four fail.
// The counters start at 0 in every run and are never stored.
//
// The scheduler also owns the banner operations (network 0's banner, on a phone platform and
// only while the remote setting "AdsAmount" is not 0), the free-cash request, the developer log
// shown on the ad test scenes' debug panel, the play-time clock and the switches and texts the
// notifications read, the pass-throughs to the game services and the analytics events (with
// ConvertToTime), and it opens the full-screen cross-promotions (the video and the window) that
// the screens ask for. It is created in the first scene and lives until the app ends; the copy
// every later scene brings removes itself.
//
// Everything runs on the main thread. Every per-event request catches what goes wrong on its way
// (an adapter missing from the scene) and writes the text to the platform log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "promotion/fullscreen_cross_promotion_handler.h"
#include "promotion/video_cross_promotion_handler.h"
#include "services/leader_board.h"
#include "services/u_analytical.h"

namespace ml {

class AdsLoader : public Component {
  ML_COMPONENT(AdsLoader)

 public:
  // The event logger the event-log operations send through, and the game services the five
  // leaderboard pass-throughs forward to (set by the scene).
  Ref<UAnalytical> Analyticals;
  Ref<LeaderBoard> leaderBoard;

  // Texts of the seven local notifications (read by the notifications). Seven empty entries
  // unless the scene sets them.
  std::vector<std::string> NotificationStrings = std::vector<std::string>(7);
  // Whether Log writes to the debug panel (`--ads-debug`).
  bool DebugPackage = false;
  // Whether the local notifications are scheduled (read by the notifications).
  bool SendNotifications = false;
  // Whether the video and the full-screen cross-promotion handlers are looked for and used.
  bool EnableVideoCrossPromotion = false;
  bool EnableFullscreenCrossPromotion = false;

  // The single live scheduler; null before the first scene and after the app ends.
  inline static AdsLoader* instance = nullptr;
  // The cross-promotion handlers last found in a scene (empty once their scene has gone).
  Ref<VideoCrossPromotionHandler> videoCrossPromotionHandler;
  Ref<FullscreenCrossPromotionHandler> fullscreenCrossPromotion;

  // The built-in sequence string: eight events of four network ids each.
  const std::string DefaultAdsSequenceTemplete = "0,1,2,3,0,2,1,3,1,2,0,3,0,1,2,3,1,2,0,3,2,0,1,3,0,2,1,3,0,1,2,3";
  std::string RemoteSettingSequence;  // the sequence string in effect
  std::vector<int> intSequence;       // every parsed value of it, in order
  std::vector<std::string> splitstr;  // its comma-separated pieces

  // The sequences of the eight events, four network ids each.
  std::vector<int> MainMenuSequence = std::vector<int>(4);
  std::vector<int> PauseMenuSequence = std::vector<int>(4);
  std::vector<int> PauseRestartSequence = std::vector<int>(4);
  std::vector<int> PauseHomeSequence = std::vector<int>(4);
  std::vector<int> GameOverHomeSequence = std::vector<int>(4);
  std::vector<int> GameOverNextSequence = std::vector<int>(4);
  std::vector<int> GameOverRestartSequence = std::vector<int>(4);
  std::vector<int> FreeCashSequence = std::vector<int>(4);

  // Where in its sequence each event's next request starts, 0..3.
  int MainMenu_Ads_Counter = 0;
  int PauseMenuAds_Counter = 0;
  int Pause_RestartAds_Counter = 0;
  int Pause_HomeAds_Counter = 0;
  int GameOver_HomeAds_Counter = 0;
  int GameOver_NextAds_Counter = 0;
  int GameOver_RestartAds_Counter = 0;
  int FreeCash_Counter = 0;

  // Game-clock seconds since the scheduler was created (stands while the game clock does).
  float TotalGamePlayTime = 0.0f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- per-event requests (interstitial unless noted) ----
  void MainMenu_Ads();
  void PauseMenuAds();
  void Pause_RestartAds();  // rewarded video
  void Pause_HomeAds();
  void GameOver_HomeAds();
  void GameOver_NextAds();
  void GameOver_RestartAds();  // rewarded video
  // Marks 100 cash as owed ("FreeCash" = 1, "IsFreeCash" = "Yes", on every platform) and asks for
  // a rewarded video; the cash is paid when a network reports the video watched.
  void FreeCash();

  // ---- the scheduler itself ----
  // Runs the event `type` ("MainMenu_Ads", ..., "Rewarded" for free cash) from its counter; any
  // other label does nothing. Off the phone platforms nothing is requested.
  void RequestAdSequence(const std::vector<int>& adsequence, const std::string& type);
  void RunIntertitialSequence(const std::vector<int>& adsequence, int counter);
  void RunVideoAdSequence(const std::vector<int>& adsequence, int counter);
  // One network by id: true when an ad was ready and its showing started.
  bool RequestInterstitialAd(int adid);
  bool RequestVideoAd(int adid);
  // (Re)builds the eight sequences from the remote settings.
  void ParseSequences();
  // Developer log: appended to the debug panel's label while DebugPackage is on.
  void Log(const std::string& lg);

  // ---- banners (network 0's banner) ----
  void ShowBanner_Top();
  void ShowBanner_TopLeft();
  void ShowBanner_TopRight();
  void ShowBanner_Bottom();
  void ShowBanner_BottomLeft();
  void ShowBanner_BottomRight();
  void ShowBanner_Center();
  void ShowBanner();
  void HideBanner();
  void DestroyBanners();

  // ---- one network directly (for buttons; nothing off the phone platforms) ----
  void ShowVireo_VideoAd();
  void ShowVireo_RewardedVideo();
  void ShowAdmob_Onnly();
  void ShowAdmob_Rewarded();
  void ShowApplovinBannerAd();
  void ShowApplovinInterstitialAd();
  void ShowApplovinRewarded();
  void ShowIronSourceInterstitial();
  void ShowIronSourceRewarded();

  // ---- cross-promotion ----
  // Each looks for its handler in the current scene (again at every call) when its switch is
  // on: true and the handler kept when there is one; otherwise false, with a line in the log
  // when the switch is on. With the switch off: false, and nothing logged.
  bool FindVideoCrossPromoObject();
  bool FindFullscreenCrosspromo();
  // The video handler's full-screen video, and the full-screen handler's window, when found.
  void ShowVideoCrosspromotion();
  void ShowFullScreenCrosspromotional();

  // ---- leaderboards and achievements: straight to `leaderBoard` (nothing without it) ----
  void ShowLeaderboardUI();
  void PostScoreToLeaderboard(const std::string& LeaderboardID, std::int32_t Score);
  void ShowAchievementsUI();
  void PostAchievementIncrement(const std::string& AchievementID, std::int32_t IncrementValue);
  void PostAchievementProgress(const std::string& AchievementID, float ProgressValue);

  // ---- analytics events, timed by TotalGamePlayTime and sent through `Analyticals` ----
  // "1:2:5" for 3725.9 seconds.
  static std::string ConvertToTime(float Seconds);
  void GameQuitLogEvent();
  void OpenGarageEventLog();
  void OpenShopEventLog();
  void MissionOrLevelStartedEventLog(std::int32_t MissionNumber);  // the number is not in the text
  void MissionResultEventLog(std::int32_t LevelScore, bool IsMissionSuccessful);
  void ItemPurchaseEventLog(const std::string& ItemName, std::int32_t ItemPrice);
  void PauseEventLog();
  void BackToMenuFromPauseEventLog();
  void BackToMenuFromMissionResultEventLog();
  void NextFromMissionResultEventLog();

 private:
  // The per-event operations: the request, with whatever goes wrong written to the platform log.
  void RequestCatching(const std::vector<int>& adsequence, const char* type);
  // Whether banners may be touched now: a phone platform and "AdsAmount" not 0.
  bool BannersAllowed() const;
  // Sends an event text through `Analyticals`; without one, says so once in the platform log.
  void SendEvent(const std::string& text);
  std::string PlayTime() const { return ConvertToTime(TotalGamePlayTime); }

  int applovinBanner_ = 0;  // network 1's banner, made at the first ShowApplovinBannerAd
  bool eventsUnwiredSaid_ = false;
};

}  // namespace ml
