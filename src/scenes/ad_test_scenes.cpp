// The ad test scenes: a scene per button script (MainMenuScripts in "Main Menu", PauseMenuScript
// in "Pause", GameOverScript in "GameOver") and the bare "Test", each with the debug panel
// (TestCalling): the developer log (`--ads-debug`), a button per ad event, the banner at each
// position and the moves between the test scenes. Start one with `--scene "Test"`.
//
// The scripts' other targets, "MainMenu" and "Game Over", are the game's own main menu and result
// screen: two scenes cannot share a name.
#include <string>

#include "ads/ad_test_scripts.h"
#include "ads/ads_loader.h"
#include "ads/test_calling.h"
#include "platform/scene_loading.h"
#include "scenes/ad_objects.h"
#include "scenes/widgets.h"

namespace ml {

namespace {

using namespace widgets;

// A row of a button table whose operation runs on this scene's TestCalling. The name is used
// twice, as the button's object name and after "TestCalling." in its binding, so keep it equal to
// the method's name.
struct Choice {
  const char* name;
  const char* caption;
  void (TestCalling::*operation)();
};

// Separate from Choice because a pointer to a member of AdsLoader is a different type from one to
// a member of TestCalling.
struct BannerChoice {
  const char* name;
  const char* caption;
  void (AdsLoader::*operation)();
};

// The order sets the place on screen: two buttons to a row, left then right, so these 8 fill 4
// rows. A ninth would start a row at y 115 + 4 * 62 = 363 and land on the script buttons at 365.
constexpr Choice kEvents[] = {
    {"MainMenu_Ads", "MAIN MENU", &TestCalling::MainMenu_Ads},
    {"PauseMenuAds", "PAUSE", &TestCalling::PauseMenuAds},
    {"Pause_RestartAds", "PAUSE RESTART", &TestCalling::Pause_RestartAds},
    {"Pause_HomeAds", "PAUSE HOME", &TestCalling::Pause_HomeAds},
    {"GameOver_HomeAds", "RESULT HOME", &TestCalling::GameOver_HomeAds},
    {"GameOver_NextAds", "RESULT NEXT", &TestCalling::GameOver_NextAds},
    {"GameOver_RestartAds", "RESULT RESTART", &TestCalling::GameOver_RestartAds},
    {"FreeCash", "FREE CASH", &TestCalling::FreeCash},
};

constexpr Choice kScenes[] = {
    {"LoadTest", "TEST", &TestCalling::LoadTest},
    {"LoadGameOver", "GAMEOVER", &TestCalling::LoadGameOver},
    {"LoadMainMenu", "MAINMENU", &TestCalling::LoadMainMenu},
    {"LoadPause", "PAUSE", &TestCalling::LoadPause},
    {"ClearLog", "CLEAR LOG", &TestCalling::ClearLog},
};

// All in one row in this order, the last at x 75 + 9 * 126 = 1209. An added entry goes to 1335, so
// check that it still fits the canvas.
constexpr BannerChoice kBanners[] = {
    {"ShowBanner_Top", "TOP", &AdsLoader::ShowBanner_Top},
    {"ShowBanner_TopLeft", "TOP L", &AdsLoader::ShowBanner_TopLeft},
    {"ShowBanner_TopRight", "TOP R", &AdsLoader::ShowBanner_TopRight},
    {"ShowBanner_Bottom", "BOTTOM", &AdsLoader::ShowBanner_Bottom},
    {"ShowBanner_BottomLeft", "BOTTOM L", &AdsLoader::ShowBanner_BottomLeft},
    {"ShowBanner_BottomRight", "BOTTOM R", &AdsLoader::ShowBanner_BottomRight},
    {"ShowBanner_Center", "CENTRE", &AdsLoader::ShowBanner_Center},
    {"ShowBanner", "SHOW", &AdsLoader::ShowBanner},
    {"HideBanner", "HIDE", &AdsLoader::HideBanner},
    {"DestroyBanners", "DESTROY", &AdsLoader::DestroyBanners},
};

// The debug panel: the log on the left, the event buttons on the right, banners and scenes below.
GameObject* BuildDebugPanel(Scene& scene, const std::string& title) {
  MakeScreenCamera(scene, colour::kBackdrop);
  GameObject* canvas = MakeCanvas(scene, "Canvas");
  MakeGradientBackdrop(canvas, "Background", {0.16f, 0.22f, 0.26f, 1.0f}, {0.08f, 0.10f, 0.12f, 1.0f});
  const ScreenSounds sounds = MakeScreenSounds(scene, false);
  auto* calling = scene.CreateObject("TestCalling")->AddComponent<TestCalling>();
  MakeLabel(canvas, "Title", title, kTop, {0, 40}, {900, 60}, 40, colour::kGold)->bold = true;

  MakePanel(canvas, "LogPanel", kTopLeft, {330, 250}, {600, 320}, colour::kCard, 14);
  calling->DebugText =
      MakeLabel(canvas, "DebugText", "", kTopLeft, {330, 250}, {570, 300}, 14, colour::kText, TextAnchor::UpperLeft);

  for (std::size_t i = 0; i < std::size(kEvents); ++i) {
    // Remainder and integer division give column and row: i = 3 is column 1, row 1, so x = -410 +
    // 265 = -145 and y = 115 + 62 = 177. x counts from the right edge, so negative is inward, and
    // y grows downward.
    const glm::vec2 pos{-410.0f + static_cast<float>(i % 2) * 265.0f, 115.0f + static_cast<float>(i / 2) * 62.0f};
    Bind(MakeButton(canvas, kEvents[i].name, kEvents[i].caption, kTopRight, pos, {250, 52}, colour::kButton, 22),
         std::string("TestCalling.") + kEvents[i].name, sounds.click, Call(calling, kEvents[i].operation));
  }
  for (std::size_t i = 0; i < std::size(kBanners); ++i) {
    const glm::vec2 pos{75.0f + static_cast<float>(i) * 126.0f, -140.0f};
    // No AdsLoader is passed here: the one built with a later scene removes itself when it wakes,
    // so a pointer taken while building could outlive its object.
    Bind(MakeButton(canvas, kBanners[i].name, kBanners[i].caption, kBottomLeft, pos, {116, 52}, colour::kButtonAlt, 18),
         std::string("AdsLoader.") + kBanners[i].name, sounds.click, CallInstance(kBanners[i].operation));
  }
  for (std::size_t i = 0; i < std::size(kScenes); ++i) {
    // The scene row is nearer the bottom edge than the banner row (-72 against -140), and its step
    // of 230 leaves 20 between buttons 210 wide.
    const glm::vec2 pos{110.0f + static_cast<float>(i) * 230.0f, -72.0f};
    Bind(MakeButton(canvas, kScenes[i].name, kScenes[i].caption, kBottomLeft, pos, {210, 56}, colour::kCard, 22),
         std::string("TestCalling.") + kScenes[i].name, sounds.click, Call(calling, kScenes[i].operation));
  }
  return canvas;
}

// A row of the scene's own script buttons over the event buttons.
template <class Script>
void AddScriptButtons(GameObject* canvas, Script* script,
                      std::initializer_list<std::pair<const char*, void (Script::*)()>> buttons, const char* typeName) {
  // Uses the two columns of the event buttons, -410 and -145. A third button would go to x = 120,
  // past the right edge, so a scene with more than two operations places the rest by hand in a
  // second row.
  float x = -410.0f;
  for (auto [name, operation] : buttons) {
    // The method's name doubles as object name, caption and the end of the binding's name. No
    // click sound is passed, unlike for the debug panel's own buttons.
    Bind(MakeButton(canvas, name, name, kTopRight, {x, 365}, {250, 52}, colour::kGlow, 20),
         std::string(typeName) + "." + name, nullptr, Call(script, operation));
    x += 265.0f;
  }
}

void BuildTest(Scene& scene) { BuildDebugPanel(scene, "AD TEST"); }

void BuildMainMenuTest(Scene& scene) {
  GameObject* canvas = BuildDebugPanel(scene, "AD TEST: MAIN MENU");
  auto* script = scene.CreateObject("MainMenuScripts")->AddComponent<MainMenuScripts>();
  AddScriptButtons<MainMenuScripts>(canvas, script, {{"MainMenuPlay", &MainMenuScripts::MainMenuPlay}},
                                    "MainMenuScripts");
}

// Four operations: the helper takes the first two, and the other two go to y 425, 60 below, in the
// same two columns.
void BuildPauseTest(Scene& scene) {
  GameObject* canvas = BuildDebugPanel(scene, "AD TEST: PAUSE");
  auto* script = scene.CreateObject("PauseMenuScript")->AddComponent<PauseMenuScript>();
  AddScriptButtons<PauseMenuScript>(canvas, script,
                                    {{"PauseMenuPlay", &PauseMenuScript::PauseMenuPlay},
                                     {"PauseMenu_HomePlay", &PauseMenuScript::PauseMenu_HomePlay}},
                                    "PauseMenuScript");
  // The second row, below the first.
  Bind(MakeButton(canvas, "PauseMenu_RestartPlay", "PauseMenu_RestartPlay", kTopRight, {-410, 425}, {250, 52},
                  colour::kGlow, 20),
       "PauseMenuScript.PauseMenu_RestartPlay", nullptr, Call(script, &PauseMenuScript::PauseMenu_RestartPlay));
  Bind(MakeButton(canvas, "Next_Scene", "Next_Scene", kTopRight, {-145, 425}, {250, 52}, colour::kGlow, 20),
       "PauseMenuScript.Next_Scene", nullptr, Call(script, &PauseMenuScript::Next_Scene));
}

// Three operations, so only the last needs a hand-placed button in the second row.
void BuildGameOverTest(Scene& scene) {
  GameObject* canvas = BuildDebugPanel(scene, "AD TEST: GAMEOVER");
  auto* script = scene.CreateObject("GameOverScript")->AddComponent<GameOverScript>();
  AddScriptButtons<GameOverScript>(canvas, script,
                                   {{"GOHome", &GameOverScript::GOHome}, {"GO_NextPlay", &GameOverScript::GO_NextPlay}},
                                   "GameOverScript");
  Bind(MakeButton(canvas, "GO_RestartPlay", "GO_RestartPlay", kTopRight, {-410, 425}, {250, 52}, colour::kGlow, 20),
       "GameOverScript.GO_RestartPlay", nullptr, Call(script, &GameOverScript::GO_RestartPlay));
}

}  // namespace

}  // namespace ml

// The ml:: names reach the builders because members of an unnamed namespace are visible in the
// namespace around it. Each scene lists BuildAdObjects as a step of its own, so an AdsLoader is
// there whichever of them starts first.
ML_REGISTER_SCENE(AdTestScene, "Test", {ml::BuildAdObjects, ml::BuildTest});
ML_REGISTER_SCENE(AdMainMenuTestScene, "Main Menu", {ml::BuildAdObjects, ml::BuildMainMenuTest});
ML_REGISTER_SCENE(AdPauseTestScene, "Pause", {ml::BuildAdObjects, ml::BuildPauseTest});
ML_REGISTER_SCENE(AdGameOverTestScene, "GameOver", {ml::BuildAdObjects, ml::BuildGameOverTest});
