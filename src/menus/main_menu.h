// MainMenu: the "MainMenu" screen, the first interactive screen of the game.
//
// It shows the cash, writes the first-run sound and graphics defaults, asks a new player to accept
// the privacy policy (a welcome bonus of 2000 cash at every menu start until then, and a panel
// announcing the reward on accepting), and offers Play (to the garage), Rate, More apps and the
// privacy policy document. The exit, settings and free-cash dialogs and the Back key belong to
// the screen's CashText.
#pragma once

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class MainMenu : public Component {
  ML_COMPONENT(MainMenu)

 public:
  // The live main menu.
  inline static MainMenu* instance = nullptr;

  static constexpr int kWelcomeBonus = 2000;

  Ref<GameObject> Header;         // animated once the privacy step is done
  Ref<GameObject> Buttons;        // the menu buttons, animated like the header
  Ref<GameObject> Loading;        // loading panel with the scene loader
  Ref<GameObject> PrivacyPolicy;  // the privacy panel with its accept button
  Ref<GameObject> HandImage;      // pointing-hand hint
  Ref<AudioSource> ClickSound;
  Ref<AudioSource> GameMusic;
  Ref<GameObject> Reward_Added;  // the welcome-reward panel; its first child is the card
  Ref<Text> EarningText;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Buttons.
  void Play();
  void RateUs();
  void MoreApp();
  void VisitWeb();
  void PrivacyPolicyOpen();
  void AcceptFunc();
  void RewardOk();

 private:
  void ShowCash();
  void StartAnimations();
};

}  // namespace ml
