/*
 * Builds what the menu screens have in common: the top bar with the cash label, and the settings,
 * free-cash and exit dialogs behind its buttons and the screens' own. A screen calls
 * BuildMenuTopBar first and hands the label it returns to BuildMenuSharedDialogs, which creates
 * the CashText and gives it that label and the dialogs' roots. The bar's buttons are bound before
 * that CashText exists, so they use CallInstance instead of a pointer. The settings rows are bound
 * straight to the GameSettingsManager on their own dialog.
 */
#include "scenes/menu_shared_dialogs.h"

#include <array>
#include <string>

#include "ads/ads_loader.h"
#include "menus/cash_text.h"
#include "scenes/controls_dialog.h"
#include "scenes/player_services.h"
#include "settings/settings_dialog.h"
#include "settings/settings_model.h"

namespace ml {

namespace {

using namespace widgets;

// The contents go on the card, but the root is returned, because CashText needs the whole dialog
// and not just its card. Both answers are handled there too.
GameObject* BuildExitDialog(GameObject* canvas, AudioSource* click) {
  Dialog dialog = MakeDialog(canvas, "ExitDialoge", {620, 340}, "QUIT?");
  MakeLabel(dialog.card, "Question", "Do you really want to leave the game?", kCentre, {0, -10}, {560, 60}, 28);
  Bind(MakeButton(dialog.card, "Yes", "YES", kBottom, {-130, -70}, {200, 70}), "CashText.ExitYes", click,
       CallInstance(&CashText::ExitYes));
  Bind(MakeButton(dialog.card, "No", "NO", kBottom, {130, -70}, {200, 70}, colour::kButtonAlt), "CashText.ExitNo",
       click, CallInstance(&CashText::ExitNo));
  return dialog.root;
}

GameObject* BuildFreeCashDialog(GameObject* canvas, AudioSource* click) {
  Dialog dialog = MakeDialog(canvas, "WatchVideo", {640, 360}, "FREE CASH");
  MakeIcon(dialog.card, "Coin", IconShape::Coin, kCentre, {0, -30}, 80, colour::kGold);
  // The amount is plain text here, so it does not follow a change to what the video pays.
  MakeLabel(dialog.card, "Offer", "Watch a short video and earn 100 xp", kCentre, {0, 40}, {580, 50}, 28);
  Bind(MakeButton(dialog.card, "Watch", "WATCH", kBottom, {-130, -60}, {220, 70}), "CashText.FreeCashAd", click,
       CallInstance(&CashText::FreeCashAd));
  // Mind the names: CLOSE is bound to WatchVideoFunc, while the plus button on the top bar opens
  // the offer with WatchVideoFuncShow.
  Bind(MakeButton(dialog.card, "Close", "CLOSE", kBottom, {130, -60}, {220, 70}, colour::kButtonAlt),
       "CashText.WatchVideoFunc", click, CallInstance(&CashText::WatchVideoFunc));
  return dialog.root;
}

// Graphics quality: the left and right arrows either side of the quality's name.
void BuildGraphicsRow(GameObject* card, GameSettingsManager* settings, AudioSource* click) {
  MakeLabel(card, "Graphics Label", "GRAPHICS", kCentre, {-250, -170}, {300, 50}, 28);
  // The arrows' centres lie 130 to either side of the name's at 150. The name spans 60 to 240 and
  // the arrows reach 52 and 248, which leaves 8 units between them.
  settings->leftGfxButton = MakeIconButton(card, "leftGfxButton", IconShape::ArrowLeft, kCentre, {20, -170}, 64);
  settings->gfxText = MakeLabel(card, "gfxText", "Low", kCentre, {150, -170}, {180, 50}, 32, colour::kGold);
  settings->rightGfxButton = MakeIconButton(card, "rightGfxButton", IconShape::ArrowRight, kCentre, {280, -170}, 64);
  Bind(settings->leftGfxButton.get(), "GameSettingsManager.SetGfxLeft", click,
       Call(settings, &GameSettingsManager::SetGfxLeft));
  Bind(settings->rightGfxButton.get(), "GameSettingsManager.SetGfxRight", click,
       Call(settings, &GameSettingsManager::SetGfxRight));
}

// The click and music volumes.
void BuildVolumeRows(GameObject* card, GameSettingsManager* settings, AudioSource* click) {
  MakeLabel(card, "Click Label", "CLICK VOLUME", kCentre, {-250, -80}, {300, 50}, 28);
  // The starting value is given before the change handler is bound, so building the slider does
  // not call ClickSoundChange. The music slider below keeps the same order.
  settings->ClickSlider = MakeSlider(card, "ClickSlider", kCentre, {150, -80}, {360, 24}, 0.0f, 1.0f, 1.0f);
  AddSliderSteps(settings->ClickSlider.get(), "GameSettingsManager.ClickSliderStep", click);
  Bind(settings->ClickSlider.get(), "GameSettingsManager.ClickSoundChange",
       Call(settings, &GameSettingsManager::ClickSoundChange));
  MakeLabel(card, "Music Label", "MUSIC VOLUME", kCentre, {-250, 0}, {300, 50}, 28);
  settings->GameMusicSlider = MakeSlider(card, "GameMusicSlider", kCentre, {150, 0}, {360, 24}, 0.0f, 1.0f, 0.5f);
  AddSliderSteps(settings->GameMusicSlider.get(), "GameSettingsManager.GameMusicSliderStep", click);
  Bind(settings->GameMusicSlider.get(), "GameSettingsManager.GameMusicSoundChange",
       Call(settings, &GameSettingsManager::GameMusicSoundChange));
}

// The control schemes, each with the glow that marks the chosen one.
void BuildSchemeRow(GameObject* card, GameSettingsManager* settings, AudioSource* click) {
  // The array's size is tied to kSchemeCount: an extra name does not compile, but a missing one
  // leaves a null pointer, which the string built below cannot take.
  static constexpr std::array<const char*, settings::kSchemeCount> kSchemes{"ARROWS", "WHEEL", "TILT"};
  MakeLabel(card, "Controls Label", "CONTROLS", kCentre, {0, 70}, {400, 40}, 28);
  for (int i = 0; i < settings::kSchemeCount; ++i) {
    // Subtracting 1 centres three schemes, at x -240, 0 and 240.
    const glm::vec2 pos{(i - 1) * 240.0f, 130.0f};
    // Made before the button at the same place, so it lies behind it. At 224 by 78 against 210 by
    // 64 it shows as a rim 7 units wide.
    Image* glow =
        MakePanel(card, "controlsGlow[" + std::to_string(i) + "]", kCentre, pos, {224, 78}, colour::kGlow, 22.0f);
    glow->raycastTarget = false;
    glow->gameObject().SetActive(false);
    settings->controlsGlow.push_back(&glow->gameObject());
    // One index picks the caption, the glow in controlsGlow and the value given to SetControls, so
    // all three must keep the same order.
    Bind(MakeButton(card, std::string("Scheme ") + kSchemes[i], kSchemes[i], kCentre, pos, {210, 64},
                    colour::kButtonAlt, 26),
         "GameSettingsManager.SetControls", i, click, Call(settings, &GameSettingsManager::SetControls));
  }
}

GameObject* BuildSettingsDialog(GameObject* canvas, const ScreenSounds& sounds) {
  Dialog dialog = MakeDialog(canvas, "SettingDialoge", {900, 600}, "SETTINGS");
  // Added before the rows are built, since each row stores its widgets in this component and binds
  // its handlers to it.
  auto* settings = dialog.root->AddComponent<GameSettingsManager>();
  settings->ClickSoundAudioSource = sounds.click;
  settings->GameMusicAudioSource = sounds.music;
  BuildGraphicsRow(dialog.card, settings, sounds.click);
  BuildVolumeRows(dialog.card, settings, sounds.click);
  BuildSchemeRow(dialog.card, settings, sounds.click);

  Bind(MakeButton(dialog.card, "Save", "SAVE", kBottom, {-130, -55}, {220, 70}), "GameSettingsManager.SaveSettings",
       sounds.click, Call(settings, &GameSettingsManager::SaveSettings));
  // Cancel and the corner button both discard what is not saved and close.
  Ref<GameSettingsManager> self = settings;
  // Cancel goes through CashText when there is one, as the corner button does. Without one it
  // falls back to this dialog's own settings, checked first through the Ref.
  Bind(MakeButton(dialog.card, "Cancel", "CANCEL", kBottom, {130, -55}, {220, 70}, colour::kButtonAlt),
       "GameSettingsManager.CancelSettings", sounds.click, [self] {
         if (CashText::instance)
           CashText::instance->SettingFuncBack();
         else if (self)
           self->CancelSettings();
       });
  Bind(MakeIconButton(dialog.card, "Back", IconShape::Close, kTopRight, {-40, 40}, 56, colour::kButtonAlt),
       "CashText.SettingFuncBack", sounds.click, CallInstance(&CashText::SettingFuncBack));
  return dialog.root;
}

}  // namespace

// The caller picks the label's object name, such as "EarningText" or "LevelCashText", to match the
// field that keeps it. The "0 xp" is only a starting text.
Text* BuildMenuTopBar(GameObject* canvas, const ScreenSounds& sounds, const std::string& cashLabelName) {
  GameObject* bar = &MakePanel(canvas, "TopBar", kTopRight, {-250, 50}, {460, 76}, colour::kCard, 24.0f)->gameObject();
  MakeIcon(bar, "Coin", IconShape::Coin, kLeft, {40, 0}, 48, colour::kGold);
  Text* cash =
      MakeLabel(bar, cashLabelName, "0 xp", kLeft, {150, 0}, {170, 56}, 30, colour::kGold, TextAnchor::MiddleLeft);
  Button* freeCash = MakeIconButton(bar, "FreeCashButton", IconShape::Plus, kRight, {-120, 0}, 56);
  Bind(freeCash, "CashText.WatchVideoFuncShow", sounds.click, CallInstance(&CashText::WatchVideoFuncShow));
  // The cash offer is the game's shop.
  player_services::ReportOnPress(freeCash, [](AdsLoader& a) { a.OpenShopEventLog(); });
  Bind(MakeIconButton(bar, "SettingsButton", IconShape::Gear, kRight, {-45, 0}, 56, colour::kButtonAlt),
       "CashText.SettingFunc", sounds.click, CallInstance(&CashText::SettingFunc));
  return cash;
}

// Call once the top bar exists, as cashLabel comes from it. CashText is added with its fields
// unset, and the lines below fill them one by one.
CashText* BuildMenuSharedDialogs(GameObject* canvas, const ScreenSounds& sounds, Text* cashLabel) {
  auto* cash = MakeStretched(canvas, "CashText")->AddComponent<CashText>();
  cash->EarningTxt = cashLabel;
  cash->SettingDialoge = BuildSettingsDialog(canvas, sounds);
  // Needs SettingDialoge from the line above: the controls dialog is given child 0 of its root,
  // taken to be the card. An object placed before the card under that root would be passed
  // instead.
  BuildControlsDialog(canvas, &cash->SettingDialoge->transform().GetChild(0)->gameObject(), sounds.click);
  cash->WatchVideo = BuildFreeCashDialog(canvas, sounds.click);
  cash->ExitDialoge = BuildExitDialog(canvas, sounds.click);
  return cash;
}

}  // namespace ml
