// GameOver: the result screen of the "Game Over" scene.
//
// The level controller leaves "GameOver" (the result kind), "TotalEarning" and "Time" in the
// store and loads this scene. The screen shows the matching result panel, pays the earning into
// the player's cash, unlocks the next level after a success, reveals one to three stars for the
// time left, offers the rating prompt at set levels, and leads on with Next, Restart and Home,
// each of which also asks for its ad.
#pragma once

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class GameOver : public Component {
  ML_COMPONENT(GameOver)

 public:
  Ref<GameObject> crash;          // result panel for "Crash"
  Ref<GameObject> timeUp;         // result panel for "TimeUp"
  Ref<GameObject> fuel;           // result panel for "Fuel" (nothing writes that result)
  Ref<GameObject> levelComplete;  // result panel for "LevelComplete"
  Ref<GameObject> loading;        // loading panel with the scene loader
  Ref<GameObject> nextButton;     // pulses; its first child is the caption
  Ref<GameObject> restart;        // pulses after a failure
  Ref<Text> TimeTxt;              // "37 Sec"
  Ref<Text> EarningText;          // "150 xp"
  Ref<AudioSource> ClickSound;
  Ref<GameObject> RateUsPanel;  // the rating prompt
  Ref<GameObject> Star;         // the star display, shown after a success only

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  // Buttons.
  void NextBtnFun();
  void RestartBtnFun();
  void HomeBtnFun();
  void RateUs();
  void RateLater();

  // Seconds of real time between a success and the rating prompt.
  static constexpr float kRatePromptDelay = 2.0f;

 private:
  void ShowSuccess();
  void RecordStars(int level);
  void ShowFailure(const Ref<GameObject>& panel);
  void SetPulse(const Ref<GameObject>& button, bool on);
  Routine RateRoutine();
  void LeaveTo(const char* sceneName);

  int totalEarning = 0;  // nothing reads it
  int levelpref = 0;     // "Level" when the scene was created; nothing reads it
  int levelearn = 0;     // nothing reads it
};

}  // namespace ml
