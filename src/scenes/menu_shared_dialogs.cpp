#include "scenes/menu_shared_dialogs.h"

#include <array>
#include <functional>
#include <string>

#include "menus/cash_text.h"
#include "settings/settings_dialog.h"
#include "settings/settings_model.h"

namespace ml {

namespace {

using namespace widgets;

// A CashText operation by name, reached through the scene's CashText when pressed.
std::function<void()> OnCash(void (CashText::*op)()) {
  return [op] {
    if (CashText::instance) (CashText::instance->*op)();
  };
}

GameObject* BuildExitDialog(Scene& scene, GameObject* canvas, AudioSource* click) {
  GameObject* card = nullptr;
  GameObject* dialog = MakeDialog(scene, canvas, "ExitDialoge", {620, 340}, "QUIT?", &card);
  MakeLabel(scene, card, "Question", "Do you really want to leave the game?", kCentre, {0, -10}, {560, 60}, 28);
  Bind(MakeButton(scene, card, "Yes", "YES", kBottom, {-130, -70}, {200, 70}), "CashText.ExitYes", click,
       OnCash(&CashText::ExitYes));
  Bind(MakeButton(scene, card, "No", "NO", kBottom, {130, -70}, {200, 70}, colour::kButtonAlt), "CashText.ExitNo",
       click, OnCash(&CashText::ExitNo));
  return dialog;
}

GameObject* BuildFreeCashDialog(Scene& scene, GameObject* canvas, AudioSource* click) {
  GameObject* card = nullptr;
  GameObject* dialog = MakeDialog(scene, canvas, "WatchVideo", {640, 360}, "FREE CASH", &card);
  MakeIcon(scene, card, "Coin", IconShape::Coin, kCentre, {0, -30}, 80, colour::kGold);
  MakeLabel(scene, card, "Offer", "Watch a short video and earn 100 xp", kCentre, {0, 40}, {580, 50}, 28);
  Bind(MakeButton(scene, card, "Watch", "WATCH", kBottom, {-130, -60}, {220, 70}), "CashText.FreeCashAd", click,
       OnCash(&CashText::FreeCashAd));
  Bind(MakeButton(scene, card, "Close", "CLOSE", kBottom, {130, -60}, {220, 70}, colour::kButtonAlt),
       "CashText.WatchVideoFunc", click, OnCash(&CashText::WatchVideoFunc));
  return dialog;
}

GameObject* BuildSettingsDialog(Scene& scene, GameObject* canvas, const ScreenSounds& sounds) {
  GameObject* card = nullptr;
  GameObject* dialog = MakeDialog(scene, canvas, "SettingDialoge", {900, 600}, "SETTINGS", &card);
  auto* settings = dialog->AddComponent<GameSettingsManager>();
  Ref<GameSettingsManager> self = settings;
  AudioSource* click = sounds.click;
  settings->ClickSoundAudioSource = sounds.click;
  settings->GameMusicAudioSource = sounds.music;

  MakeLabel(scene, card, "Graphics Label", "GRAPHICS", kCentre, {-250, -170}, {300, 50}, 28);
  settings->leftGfxButton = MakeIconButton(scene, card, "leftGfxButton", IconShape::ArrowLeft, kCentre, {20, -170}, 64);
  settings->gfxText = MakeLabel(scene, card, "gfxText", "Low", kCentre, {150, -170}, {180, 50}, 32, colour::kGold);
  settings->rightGfxButton =
      MakeIconButton(scene, card, "rightGfxButton", IconShape::ArrowRight, kCentre, {280, -170}, 64);
  Bind(settings->leftGfxButton.get(), "GameSettingsManager.SetGfxLeft", click, [self] {
    if (self) self->SetGfxLeft();
  });
  Bind(settings->rightGfxButton.get(), "GameSettingsManager.SetGfxRight", click, [self] {
    if (self) self->SetGfxRight();
  });

  MakeLabel(scene, card, "Click Label", "CLICK VOLUME", kCentre, {-250, -80}, {300, 50}, 28);
  settings->ClickSlider = MakeSlider(scene, card, "ClickSlider", kCentre, {150, -80}, {360, 24}, 0.0f, 1.0f, 1.0f);
  AddSliderSteps(scene, settings->ClickSlider.get(), "GameSettingsManager.ClickSliderStep", click);
  BindSlider(settings->ClickSlider.get(), "GameSettingsManager.ClickSoundChange", [self] {
    if (self) self->ClickSoundChange();
  });
  MakeLabel(scene, card, "Music Label", "MUSIC VOLUME", kCentre, {-250, 0}, {300, 50}, 28);
  settings->GameMusicSlider =
      MakeSlider(scene, card, "GameMusicSlider", kCentre, {150, 0}, {360, 24}, 0.0f, 1.0f, 0.5f);
  AddSliderSteps(scene, settings->GameMusicSlider.get(), "GameSettingsManager.GameMusicSliderStep", click);
  BindSlider(settings->GameMusicSlider.get(), "GameSettingsManager.GameMusicSoundChange", [self] {
    if (self) self->GameMusicSoundChange();
  });

  static constexpr std::array<const char*, settings::kSchemeCount> kSchemes{"ARROWS", "WHEEL", "TILT"};
  MakeLabel(scene, card, "Controls Label", "CONTROLS", kCentre, {0, 70}, {400, 40}, 28);
  for (int i = 0; i < settings::kSchemeCount; ++i) {
    const glm::vec2 pos{(i - 1) * 240.0f, 130.0f};
    Image* glow = MakePanel(scene, card, "controlsGlow[" + std::to_string(i) + "]", kCentre, pos, {224, 78},
                            colour::kGlow, 22.0f);
    glow->raycastTarget = false;
    glow->gameObject().SetActive(false);
    settings->controlsGlow.push_back(&glow->gameObject());
    Bind(MakeButton(scene, card, std::string("Scheme ") + kSchemes[i], kSchemes[i], kCentre, pos, {210, 64},
                    colour::kButtonAlt, 26),
         "GameSettingsManager.SetControls", i, click, [self](int n) {
           if (self) self->SetControls(n);
         });
  }

  Bind(MakeButton(scene, card, "Save", "SAVE", kBottom, {-130, -55}, {220, 70}), "GameSettingsManager.SaveSettings",
       click, [self] {
         if (self) self->SaveSettings();
       });
  // Cancel discards what is not saved and closes; the corner button only closes.
  Bind(MakeButton(scene, card, "Cancel", "CANCEL", kBottom, {130, -55}, {220, 70}, colour::kButtonAlt),
       "GameSettingsManager.CancelSettings", click, [self] {
         if (self) self->CancelSettings();
         if (CashText::instance) CashText::instance->SettingFuncBack();
       });
  Bind(MakeIconButton(scene, card, "Back", IconShape::Close, kTopRight, {-40, 40}, 56, colour::kButtonAlt),
       "CashText.SettingFuncBack", click, OnCash(&CashText::SettingFuncBack));
  return dialog;
}

}  // namespace

Text* BuildMenuTopBar(Scene& scene, GameObject* canvas, const ScreenSounds& sounds, const std::string& cashLabelName) {
  Image* bar = MakePanel(scene, canvas, "TopBar", kTopRight, {-250, 50}, {460, 76}, colour::kCard, 24.0f);
  GameObject* o = &bar->gameObject();
  MakeIcon(scene, o, "Coin", IconShape::Coin, kLeft, {40, 0}, 48, colour::kGold);
  Text* cash =
      MakeLabel(scene, o, cashLabelName, "0 xp", kLeft, {150, 0}, {170, 56}, 30, colour::kGold, TextAnchor::MiddleLeft);
  Bind(MakeIconButton(scene, o, "FreeCashButton", IconShape::Plus, kRight, {-120, 0}, 56),
       "CashText.WatchVideoFuncShow", sounds.click, OnCash(&CashText::WatchVideoFuncShow));
  Bind(MakeIconButton(scene, o, "SettingsButton", IconShape::Gear, kRight, {-45, 0}, 56, colour::kButtonAlt),
       "CashText.SettingFunc", sounds.click, OnCash(&CashText::SettingFunc));
  return cash;
}

CashText* BuildMenuSharedDialogs(Scene& scene, GameObject* canvas, const ScreenSounds& sounds, Text* cashLabel) {
  GameObject* holder = scene.CreateObject("CashText", canvas);
  holder->AddComponent<RectTransform>()->Stretch();
  auto* cash = holder->AddComponent<CashText>();
  cash->EarningTxt = cashLabel;
  cash->SettingDialoge = BuildSettingsDialog(scene, canvas, sounds);
  cash->WatchVideo = BuildFreeCashDialog(scene, canvas, sounds.click);
  cash->ExitDialoge = BuildExitDialog(scene, canvas, sounds.click);
  return cash;
}

}  // namespace ml
