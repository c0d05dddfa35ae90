// PauseFunc: the contents of the gameplay scene's pause dialog. The level controller opens and
// closes the dialog; each opening fills it from the stored values: the cash, the music volume,
// view distance, dashboard size, tilt and arrow sensitivity, gravity and the control scheme. It
// saves them, cancels back to what is stored, resizes the driving buttons live with the dashboard
// slider, previews the view distance live, and offers the free-cash video and more-games links.
// Moves that are not saved are undone when the dialog closes.
#pragma once

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class PauseFunc : public Component {
  ML_COMPONENT(PauseFunc)

 public:
  Ref<Text> Earning;
  Ref<Text> PauseEarning;
  std::vector<Ref<GameObject>> ControlBtns;  // the driving buttons the dashboard size scales
  Ref<Slider> Dashboardsize;
  Ref<Slider> ViewDistance;
  Ref<Slider> musicValue;
  Ref<Slider> arrowSensitivity;
  Ref<Slider> ControlsGranvity;
  Ref<Slider> tiltSensitivity;
  std::vector<Ref<GameObject>> controlsGlow;
  Ref<GameObject> WatchVideo;      // the free-cash offer
  std::vector<std::string> Links;  // more-games addresses

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  // Controls.
  void SetControls(int _index);
  // Live while the slider moves: the driving buttons resize, the camera's view reaches further.
  // The music, sensitivity and gravity sliders act from Save on (the music from the next level).
  void DashBoardSizeChange();
  void DistanceIncrease();
  void SaveSettings();
  void CancelSetting();
  void WatchVideoFuncShow();
  void WatchVideoFuncClose();
  void FreeCashAd();
  void MoreGameLinks(int index);
  void CheckSetting();

  int schemeToSave() const { return controlsFinal_Values; }

 private:
  void ShowCash();
  void ReloadSliders();
  void RecordInEffect();
  void RestoreInEffect();

  float GameMusicValue = 0.0f;
  int controlsValue = 0;
  int controlsFinal_Values = 0;
  // What acts on the game while the dialog is open and nothing is saved yet.
  Ref<Camera> cameraInEffect_;  // the gameplay camera when the dialog opened
  float farInEffect_ = 0.0f;
  float dashboardInEffect_ = 1.0f;
  bool recorded_ = false;
};

}  // namespace ml
