// AdsLoader: its life across scenes, the play-time clock and the developer log.
#include "ads/ads_loader.h"

#include "ads/test_calling.h"
#include "platform/device.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace ml {

void AdsLoader::Fields(FieldVisitor& v) {
  v.Field("Analyticals", Analyticals);
  v.Field("leaderBoard", leaderBoard);
  v.Field("NotificationStrings", NotificationStrings);
  v.Field("DebugPackage", DebugPackage);
  v.Field("SendNotifications", SendNotifications);
  v.Field("EnableVideoCrossPromotion", EnableVideoCrossPromotion);
  v.Field("EnableFullscreenCrossPromotion", EnableFullscreenCrossPromotion);
  v.Field("videoCrossPromotionHandler", videoCrossPromotionHandler);
  v.Field("fullscreenCrossPromotion", fullscreenCrossPromotion);
  std::string fixed = DefaultAdsSequenceTemplete;  // shown, never changed
  v.Field("DefaultAdsSequenceTemplete", fixed);
  v.Field("RemoteSettingSequence", RemoteSettingSequence);
  v.Field("intSequence", intSequence);
  v.Field("splitstr", splitstr);
  v.Field("MainMenuSequence", MainMenuSequence);
  v.Field("PauseMenuSequence", PauseMenuSequence);
  v.Field("PauseRestartSequence", PauseRestartSequence);
  v.Field("PauseHomeSequence", PauseHomeSequence);
  v.Field("GameOverHomeSequence", GameOverHomeSequence);
  v.Field("GameOverNextSequence", GameOverNextSequence);
  v.Field("GameOverRestartSequence", GameOverRestartSequence);
  v.Field("FreeCashSequence", FreeCashSequence);
  v.Field("MainMenu_Ads_Counter", MainMenu_Ads_Counter);
  v.Field("PauseMenuAds_Counter", PauseMenuAds_Counter);
  v.Field("Pause_RestartAds_Counter", Pause_RestartAds_Counter);
  v.Field("Pause_HomeAds_Counter", Pause_HomeAds_Counter);
  v.Field("GameOver_HomeAds_Counter", GameOver_HomeAds_Counter);
  v.Field("GameOver_NextAds_Counter", GameOver_NextAds_Counter);
  v.Field("GameOver_RestartAds_Counter", GameOver_RestartAds_Counter);
  v.Field("FreeCash_Counter", FreeCash_Counter);
  v.Field("TotalGamePlayTime", TotalGamePlayTime);
}

void AdsLoader::Awake() {
  // The first scheduler lives for the whole run; the copy each later scene brings along goes,
  // with the ad objects under it, before it does anything.
  if (!instance) {
    instance = this;
  } else {
    Destroy(&gameObject());
  }
  DontDestroyOnLoad(&gameObject());
}

void AdsLoader::Start() {
  if (instance != this) return;
  Screen::SetSleepTimeout(Screen::NeverSleep);
  FindVideoCrossPromoObject();
  FindFullscreenCrosspromo();
  ParseSequences();
}

void AdsLoader::Update() {
  if (instance != this) return;
  TotalGamePlayTime += Time::deltaTime();
}

void AdsLoader::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AdsLoader::Log(const std::string& lg) {
  if (!DebugPackage) return;
  // Only the ad test scenes carry the panel; elsewhere the developer log goes nowhere.
  TestCalling* panel = FindObjectOfType<TestCalling>();
  if (!panel || !panel->DebugText) return;
  panel->DebugText->text += "\n" + lg;
}

}  // namespace ml
