// LevelSelection: the "Level Selection" screen.
//
// Fifteen level buttons on four pages of four (the last page holds three), paged with two arrows.
// Levels up to "UnlockedLevel" are open; tapping a locked one opens the locked dialog. The chosen
// level goes to "Level" and its objective is typed out. Play loads "GamePlay", Back the garage,
// both through the loading panel.
#pragma once

#include <string>
#include <vector>

#include "menus/level_selection_typing.h"
#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class LevelSelection : public Component {
  ML_COMPONENT(LevelSelection)

 public:
  // The screen, set when it opens.
  inline static LevelSelection* instance = nullptr;

  // Page offsets (design units): shown, parked right, parked left by the arrows, parked left
  // when the screen opens.
  static constexpr float kShown = 0.0f;
  static constexpr float kParkedRight = 2000.0f;
  static constexpr float kParkedLeft = -2000.0f;
  static constexpr float kParkedLeftAtOpen = -1800.0f;
  static constexpr float kOpenSlideSeconds = 1.0f;
  static constexpr float kArrowSlideSeconds = 0.5f;
  static constexpr float kTypingStart = 0.4f;

  Ref<GameObject> Loading;                       // loading panel with the scene loader
  std::vector<Ref<GameObject>> LevelBtns;        // child 0 the lock icon, child 1 the highlight
  std::vector<Ref<GameObject>> chapters;         // the pages of level buttons
  std::vector<std::string> ObjectivesOfMission;  // entry n - 1 belongs to level n
  Ref<Typing1> MissionDescription;
  // Names the level whose objective is typed beside it ("LEVEL 3"), so the text is never taken
  // for a level of the page on show.
  Ref<Text> LevelCaption;
  float letterPause = 0.0001f;  // nothing reads it
  Ref<GameObject> LockDialoge;  // its first child is punched when it opens
  std::string message;          // nothing reads it
  Ref<Text> textComp;           // nothing reads it
  int TotalChar = 0;            // nothing reads it
  int count = 0;                // index of the page shown
  int i = 0;                    // nothing reads it
  bool IsLocked = false;        // the locked dialog is open
  Ref<Text> LevelCashText;
  Ref<GameObject> Leftbtn;
  Ref<GameObject> rightbtn;
  Ref<AudioSource> ClickSound;
  Ref<AudioSource> GameMusic;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Buttons.
  void LevelNo(int Levelno);
  void LeftFun();
  void RightFun();
  void LockOk();
  void Playbtn();
  void Back();

 private:
  int pageCount() const { return static_cast<int>(chapters.size()); }
  void SlidePage(int page, float x, float seconds);
  void ParkPage(int page, float x);
  void Highlight(int level, bool on);
  void TypeObjective(int level);
  void ShowCash();
};

}  // namespace ml
