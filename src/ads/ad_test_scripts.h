// The button scripts of the ad test scenes: each button requests one event's ad through the
// scheduler and, for most, loads the next test scene directly.
#pragma once

#include "platform/scene.h"

namespace ml {

class MainMenuScripts : public Component {
  ML_COMPONENT(MainMenuScripts)
 public:
  bool WantsFrameCalls() const override { return false; }
  void MainMenuPlay();  // MainMenu_Ads, then "Pause"
};

class PauseMenuScript : public Component {
  ML_COMPONENT(PauseMenuScript)
 public:
  bool WantsFrameCalls() const override { return false; }
  void PauseMenuPlay();          // PauseMenuAds
  void PauseMenu_HomePlay();     // Pause_HomeAds, then "Main Menu"
  void PauseMenu_RestartPlay();  // Pause_RestartAds, then "Pause"
  void Next_Scene();             // Pause_RestartAds, then "Game Over"
};

class GameOverScript : public Component {
  ML_COMPONENT(GameOverScript)
 public:
  bool WantsFrameCalls() const override { return false; }
  void GOHome();          // GameOver_HomeAds, then "Main Menu"
  void GO_NextPlay();     // GameOver_NextAds, then "Main Menu"
  void GO_RestartPlay();  // GameOver_RestartAds, then "Game Over"
};

}  // namespace ml
