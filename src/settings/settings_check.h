// SettingsCheck: the in-game settings restore of the "GamePlay" scene. When the scene starts it
// gives the in-game sliders (shared with the pause menu) their ranges, fills them from the stored
// values, scales the on-screen driving buttons to the stored dashboard size and puts the stored
// view distance and gravity into effect.
#pragma once

#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class SettingsCheck : public Component {
  ML_COMPONENT(SettingsCheck)

 public:
  // Set when the component is created; nothing reads it.
  inline static SettingsCheck* instance = nullptr;

  std::vector<Ref<GameObject>> ControlBtns;  // the driving buttons the dashboard size scales
  Ref<Slider> Dashboardsize;
  Ref<Slider> ViewDistance;
  Ref<Slider> musicValue;
  Ref<Slider> arrowSensitivity;
  Ref<Slider> ControlsGranvity;
  Ref<Slider> tiltSensitivity;
  std::vector<Ref<GameObject>> controlsGlow;  // one highlight per control scheme

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Refresh of the scheme highlight (shown once the tutorial has been closed).
  void CheckSetting();

  int highlightedScheme() const { return controlsValue; }

 private:
  float GameMusicValue = 0.0f;
  int controlsValue = 0;
  int controlsFinal_Values = 0;
};

// Gives the six in-game sliders their fixed ranges (shared by the restore and the pause menu).
void GiveInGameRanges(Slider* dashboard, Slider* viewDistance, Slider* tilt, Slider* arrow, Slider* gravity,
                      Slider* music);
// Shows the highlight of `scheme` (0..2) and hides the others; every one hidden for other values.
void HighlightScheme(const std::vector<Ref<GameObject>>& glows, int scheme);
// The first driving button's horizontal scale: the scene's own dashboard size (1 without buttons).
float SceneDashboardSize(const std::vector<Ref<GameObject>>& buttons);

}  // namespace ml
