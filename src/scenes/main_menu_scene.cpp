// The "MainMenu" scene: the game's title over the live 3D world (menu_world.h), the menu buttons, the
// privacy panel of a new player with the welcome-reward panel, the shared dialogs and the loading
// panel, with the menu music and click.
#include "ads/ads_loader.h"
#include "core/cash_rules.h"
#include "gameplay/loading_manager.h"
#include "menus/cash_text.h"
#include "menus/login_script.h"
#include "menus/main_menu.h"
#include "menus/menu_intro.h"
#include "menus/menu_prompts.h"
#include "platform/scene_loading.h"
#include "scenes/ad_objects.h"
#include "scenes/loading_panel.h"
#include "scenes/menu_shared_dialogs.h"
#include "scenes/menu_world.h"
#include "scenes/player_services.h"
#include "scenes/profile_widgets.h"
#include "scenes/rate_dialog.h"
#include "scenes/widgets.h"
#include "services/rate_us.h"

namespace ml {

namespace {

using namespace widgets;

void BuildMenu(GameObject* canvas, MainMenu* menu, AudioSource* click) {
  GameObject* header = MakeRect(canvas, "Header", kTop, {0, 150}, {900, 200});
  MakeLabel(header, "Title", "MUDLARK", kCentre, {0, -20}, {900, 130}, 110, colour::kGold)->bold = true;
  MakeLabel(header, "Subtitle", "OFF-ROAD MISSIONS", kCentre, {0, 70}, {900, 50}, 34);
  header->AddComponent<MenuIntro>()->SetEnabled(false);
  menu->Header = header;

  // The row of small buttons is 810 units wide: whole on a 4:3 screen too (960 units wide).
  GameObject* buttons = MakeRect(canvas, "Buttons", kCentre, {0, 150}, {840, 300});
  auto* intro = buttons->AddComponent<MenuIntro>();
  intro->offsetY = 400.0f;
  intro->SetEnabled(false);
  Button* play = MakeButton(buttons, "Play", "PLAY", kCentre, {0, -60}, {340, 110}, colour::kButton, 48);
  Bind(play, "MainMenu.Play", click, CallInstance(&MainMenu::Play));
  player_services::ReportOnPress(play, [](AdsLoader& a) { a.OpenGarageEventLog(); });
  Bind(MakeButton(buttons, "Rate", "RATE", kCentre, {-310, 80}, {190, 76}, colour::kButtonAlt), "MainMenu.RateUs",
       click, CallInstance(&MainMenu::RateUs));
  Bind(MakeButton(buttons, "MoreApps", "MORE APPS", kCentre, {-103, 80}, {190, 76}, colour::kButtonAlt),
       "MainMenu.MoreApp", click, CallInstance(&MainMenu::MoreApp));
  Bind(MakeButton(buttons, "Privacy", "PRIVACY", kCentre, {103, 80}, {190, 76}, colour::kButtonAlt),
       "MainMenu.PrivacyPolicyOpen", click, CallInstance(&MainMenu::PrivacyPolicyOpen));
  Bind(MakeButton(buttons, "Exit", "EXIT", kCentre, {310, 80}, {190, 76}, colour::kButtonAlt), "CashText.ExitFunc",
       click, CallInstance(&CashText::ExitFunc));
  menu->Buttons = buttons;

  // Points at the privacy button until the privacy step is done.
  menu->HandImage =
      &MakeIcon(canvas, "HandImage", IconShape::ArrowDown, kCentre, {103, 170}, 40, colour::kGold)->gameObject();
}

void BuildPrivacyPanels(GameObject* canvas, MainMenu* menu, AudioSource* click) {
  Dialog privacy = MakeDialog(canvas, "PrivacyPolicy", {820, 460}, "YOUR PRIVACY");
  MakeLabel(privacy.card, "Notice",
            "Mudlark keeps your progress on this device and shows ads that may use an advertising id. "
            "Please read and accept our privacy policy to play.",
            kCentre, {0, -30}, {740, 160}, 26);
  Bind(MakeButton(privacy.card, "Accept", "ACCEPT", kBottom, {-150, -70}, {260, 76}), "MainMenu.AcceptFunc", click,
       CallInstance(&MainMenu::AcceptFunc));
  Bind(MakeButton(privacy.card, "ReadPolicy", "READ POLICY", kBottom, {150, -70}, {260, 76}, colour::kButtonAlt),
       "MainMenu.VisitWeb", click, CallInstance(&MainMenu::VisitWeb));
  menu->PrivacyPolicy = privacy.root;

  Dialog reward = MakeDialog(canvas, "Reward_Added", {600, 400}, "WELCOME BONUS");
  MakeIcon(reward.card, "Coin", IconShape::Coin, kCentre, {0, -30}, 100, colour::kGold);
  MakeLabel(reward.card, "Amount", std::string("+").append(cash::Label(MainMenu::kWelcomeBonus)), kCentre, {0, 60},
            {400, 60}, 44, colour::kGold);
  Bind(MakeButton(reward.card, "Ok", "OK", kBottom, {0, -55}, {220, 70}), "MainMenu.RewardOk", click,
       CallInstance(&MainMenu::RewardOk));
  menu->Reward_Added = reward.root;
}

// The player's badge at the top left, with the game services' two screens beside it.
profile_widgets::Badge BuildProfileCorner(GameObject* canvas, AudioSource* click) {
  profile_widgets::Badge badge = profile_widgets::BuildBadge(canvas, kTopLeft, {170, 50});
  Bind(MakeIconButton(canvas, "LeaderboardButton", IconShape::Trophy, kTopLeft, {370, 50}, 64, colour::kButtonAlt),
       "AdsLoader.ShowLeaderboardUI", click, CallInstance(&AdsLoader::ShowLeaderboardUI));
  Bind(MakeIconButton(canvas, "AchievementsButton", IconShape::Star, kTopLeft, {450, 50}, 64, colour::kButtonAlt),
       "AdsLoader.ShowAchievementsUI", click, CallInstance(&AdsLoader::ShowAchievementsUI));
  return badge;
}

// The profile dialog and the rating dialog, and what opens them.
void BuildPrompts(Scene& scene, GameObject* canvas, const profile_widgets::Badge& badge, AudioSource* click) {
  auto* prompts = scene.CreateObject("MenuPrompts")->AddComponent<MenuPrompts>();
  loginScript* login = profile_widgets::BuildProfileDialog(canvas, badge, click);
  prompts->Login = login;
  prompts->Profile = &login->gameObject();
  prompts->Rating = BuildRateDialog(canvas, click);
}

void BuildMainMenu(Scene& scene) {
  // The game itself behind the menu: the chosen vehicle on a meadow track, the camera circling.
  const MenuWorld world = BuildMenuWorld(scene, 9.5f, 2.2f);
  ShowChosenVehicle(scene, *world.spot);
  GameObject* canvas = MakeCanvas(scene, "Canvas");
  // A shade over the lower part keeps the buttons' captions clear of the bright ground.
  MakeGradientBackdrop(canvas, "Background", {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.45f});
  const ScreenSounds sounds = MakeScreenSounds(scene);
  auto* menu = scene.CreateObject("MainMenu")->AddComponent<MainMenu>();
  menu->ClickSound = sounds.click;
  menu->GameMusic = sounds.music;

  BuildMenu(canvas, menu, sounds.click);
  menu->EarningText = BuildMenuTopBar(canvas, sounds, "EarningText");
  const profile_widgets::Badge badge = BuildProfileCorner(canvas, sounds.click);
  BuildPrivacyPanels(canvas, menu, sounds.click);
  BuildPrompts(scene, canvas, badge, sounds.click);
  BuildMenuSharedDialogs(canvas, sounds, menu->EarningText.get());
  menu->Loading = &BuildLoadingPanel(canvas, "Loading")->gameObject();
}

}  // namespace

}  // namespace ml

ML_REGISTER_SCENE(MainMenuScene, "MainMenu", {ml::BuildAdObjects, ml::player_services::Build, ml::BuildMainMenu});
