// TestCalling: the debug panel of the ad test scenes. Its label shows the scheduler's developer
// log (while AdsLoader.DebugPackage is on); its buttons request each event's ad and move between
// the test scenes.
#pragma once

#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class TestCalling : public Component {
  ML_COMPONENT(TestCalling)

 public:
  Ref<Text> DebugText;

  void Fields(FieldVisitor& v) override { v.Field("DebugText", DebugText); }
  bool WantsFrameCalls() const override { return false; }

  void ClearLog();
  // One button per event: the AdsLoader operation of the same name.
  void MainMenu_Ads();
  void PauseMenuAds();
  void Pause_RestartAds();
  void Pause_HomeAds();
  void GameOver_HomeAds();
  void GameOver_NextAds();
  void GameOver_RestartAds();
  void FreeCash();
  // The four scene buttons.
  void LoadTest();
  void LoadGameOver();
  void LoadMainMenu();
  void LoadPause();
};

}  // namespace ml
