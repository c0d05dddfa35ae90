// CashText: the cash label and the dialogs shared by the three menu screens ("MainMenu",
// "Garage", "Level Selection"), and the device Back key on those screens.
//
// Each menu scene has one. It keeps the " xp" cash label current (a free-cash reward shows the
// frame after it is paid), owns the exit, settings and free-cash dialogs, starts the free-cash
// rewarded video, and answers Back: it closes one open dialog per press in the screen's order of
// priority, and with nothing open steps one screen back or, on the main menu, asks to quit.
#pragma once

#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class CashText : public Component {
  ML_COMPONENT(CashText)

 public:
  // The component of the current scene (the most recently created one).
  inline static CashText* instance = nullptr;

  Ref<Text> EarningTxt;
  bool isexit = false;             // the exit dialog is open
  bool issetting = false;          // the settings dialog is open
  bool isfreecash = false;         // the free-cash dialog is open
  bool Privacy = false;            // the main menu's privacy panel is open
  Ref<GameObject> ExitDialoge;     // first child: the animated card
  Ref<GameObject> SettingDialoge;  // carries the settings component; first child animated
  Ref<GameObject> WatchVideo;      // the free-cash offer; first child animated

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Buttons.
  void ExitFunc();
  void ExitYes();
  void ExitNo();
  void SettingFunc();
  void SettingFuncBack();
  void WatchVideoFuncShow();
  void WatchVideoFunc();
  void FreeCashAd();

 private:
  void ShowCash();
  void OnBack();
  bool Leaving() const;
  void CloseSettingsByBack();
  void CloseFreeCash();
  void CloseExit();
};

}  // namespace ml
