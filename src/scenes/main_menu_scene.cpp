// The "MainMenu" scene: the game's title over a mud-and-grass gradient, the menu buttons, the
// privacy panel of a new player with the welcome-reward panel, the shared dialogs and the loading
// panel, with the menu music and click.
#include "gameplay/loading_manager.h"
#include "menus/cash_text.h"
#include "menus/main_menu.h"
#include "menus/menu_intro.h"
#include "platform/scene_loading.h"
#include "scenes/ad_objects.h"
#include "scenes/loading_panel.h"
#include "scenes/menu_shared_dialogs.h"
#include "scenes/screen_widgets.h"

namespace ml {

namespace {

using namespace widgets;

std::function<void()> OnMenu(void (MainMenu::*op)()) {
  return [op] {
    if (MainMenu::instance) (MainMenu::instance->*op)();
  };
}

GameObject* BuildBackground(Scene& scene) {
  MakeScreenCamera(scene, colour::kBackdrop);

  GameObject* canvas = MakeCanvas(scene, "Canvas");
  Image* background = MakeBackdrop(scene, canvas, "Background", {1, 1, 1, 1});
  background->sprite = CreateSprite(GradientTexture(4, 128, {0.20f, 0.32f, 0.22f, 1.0f}, {0.22f, 0.15f, 0.08f, 1.0f}));
  return canvas;
}

void BuildMenu(Scene& scene, GameObject* canvas, MainMenu* menu, const ScreenSounds& sounds) {
  AudioSource* click = sounds.click;
  GameObject* header = MakeRect(scene, canvas, "Header", kTop, {0, 150}, {900, 200});
  MakeLabel(scene, header, "Title", "MUDLARK", kCentre, {0, -20}, {900, 130}, 110, colour::kGold)->bold = true;
  MakeLabel(scene, header, "Subtitle", "OFF-ROAD MISSIONS", kCentre, {0, 70}, {900, 50}, 34);
  header->AddComponent<MenuIntro>()->SetEnabled(false);
  menu->Header = header;

  GameObject* buttons = MakeRect(scene, canvas, "Buttons", kCentre, {0, 150}, {1100, 300});
  auto* intro = buttons->AddComponent<MenuIntro>();
  intro->offsetY = 400.0f;
  intro->SetEnabled(false);
  Bind(MakeButton(scene, buttons, "Play", "PLAY", kCentre, {0, -60}, {340, 110}, colour::kButton, 48), "MainMenu.Play",
       click, OnMenu(&MainMenu::Play));
  Bind(MakeButton(scene, buttons, "Rate", "RATE", kCentre, {-390, 80}, {230, 76}, colour::kButtonAlt),
       "MainMenu.RateUs", click, OnMenu(&MainMenu::RateUs));
  Bind(MakeButton(scene, buttons, "MoreApps", "MORE APPS", kCentre, {-130, 80}, {230, 76}, colour::kButtonAlt),
       "MainMenu.MoreApp", click, OnMenu(&MainMenu::MoreApp));
  Bind(MakeButton(scene, buttons, "Privacy", "PRIVACY", kCentre, {130, 80}, {230, 76}, colour::kButtonAlt),
       "MainMenu.PrivacyPolicyOpen", click, OnMenu(&MainMenu::PrivacyPolicyOpen));
  Bind(MakeButton(scene, buttons, "Exit", "EXIT", kCentre, {390, 80}, {230, 76}, colour::kButtonAlt),
       "CashText.ExitFunc", click, [] {
         if (CashText::instance) CashText::instance->ExitFunc();
       });
  menu->Buttons = buttons;

  // Points at the privacy button until the privacy step is done.
  menu->HandImage =
      &MakeIcon(scene, canvas, "HandImage", IconShape::ArrowDown, kCentre, {130, 170}, 40, colour::kGold)->gameObject();
}

void BuildPrivacyPanels(Scene& scene, GameObject* canvas, MainMenu* menu, const ScreenSounds& sounds) {
  GameObject* card = nullptr;
  GameObject* privacy = MakeDialog(scene, canvas, "PrivacyPolicy", {820, 460}, "YOUR PRIVACY", &card);
  MakeLabel(scene, card, "Notice",
            "Mudlark keeps your progress on this device and shows ads that may use an advertising id. "
            "Please read and accept our privacy policy to play.",
            kCentre, {0, -30}, {740, 160}, 26);
  Bind(MakeButton(scene, card, "Accept", "ACCEPT", kBottom, {-150, -70}, {260, 76}), "MainMenu.AcceptFunc",
       sounds.click, OnMenu(&MainMenu::AcceptFunc));
  Bind(MakeButton(scene, card, "ReadPolicy", "READ POLICY", kBottom, {150, -70}, {260, 76}, colour::kButtonAlt),
       "MainMenu.VisitWeb", sounds.click, OnMenu(&MainMenu::VisitWeb));
  menu->PrivacyPolicy = privacy;

  GameObject* rewardCard = nullptr;
  GameObject* reward = MakeDialog(scene, canvas, "Reward_Added", {600, 400}, "WELCOME BONUS", &rewardCard);
  MakeIcon(scene, rewardCard, "Coin", IconShape::Coin, kCentre, {0, -30}, 100, colour::kGold);
  MakeLabel(scene, rewardCard, "Amount", "+" + std::to_string(MainMenu::kWelcomeBonus) + " xp", kCentre, {0, 60},
            {400, 60}, 44, colour::kGold);
  Bind(MakeButton(scene, rewardCard, "Ok", "OK", kBottom, {0, -55}, {220, 70}), "MainMenu.RewardOk", sounds.click,
       OnMenu(&MainMenu::RewardOk));
  menu->Reward_Added = reward;
}

void BuildMainMenu(Scene& scene) {
  GameObject* canvas = BuildBackground(scene);
  const ScreenSounds sounds = MakeScreenSounds(scene);
  GameObject* holder = scene.CreateObject("MainMenu");
  auto* menu = holder->AddComponent<MainMenu>();
  menu->ClickSound = sounds.click;
  menu->GameMusic = sounds.music;

  BuildMenu(scene, canvas, menu, sounds);
  Text* cash = BuildMenuTopBar(scene, canvas, sounds, "EarningText");
  menu->EarningText = cash;
  BuildPrivacyPanels(scene, canvas, menu, sounds);
  BuildMenuSharedDialogs(scene, canvas, sounds, cash);
  menu->Loading = &BuildLoadingPanel(canvas, "Loading")->gameObject();
}

}  // namespace

}  // namespace ml

ML_REGISTER_SCENE(MainMenuScene, "MainMenu", {ml::BuildAdObjects, ml::BuildMainMenu});
