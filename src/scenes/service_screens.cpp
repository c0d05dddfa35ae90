/*
 * Builds the leaderboard and achievement screens as overlay canvases in the current scene.
 * InstallServiceScreens hands the two show functions to GameServices, and a call to either starts
 * a build. BuildFrame closes open screens, then makes the canvas, its ServiceScreen and the card,
 * which the builder fills with rows read from GameServices. Texts and bars are set once during the
 * build, so a later score or unlock appears only when the screen is built again.
 */
#include "scenes/service_screens.h"

#include <cstdio>
#include <string>

#include "menus/cash_text.h"
#include "platform/game_services.h"
#include "scenes/player_services.h"
#include "scenes/profile_widgets.h"
#include "scenes/widgets.h"
#include "services/leader_board.h"
#include "services/service_screen.h"

namespace ml {

namespace {

using namespace widgets;

constexpr const char* kLeaderboardScreen = "LeaderboardScreen";
constexpr const char* kAchievementsScreen = "AchievementsScreen";

// "1:07" for 67 seconds; a plain number otherwise.
std::string ScoreText(const GameServices::LeaderboardInfo& board) {
  // The empty best is answered first because both later branches read through it. A negative time
  // is held at 0, since s % 60 would otherwise put a minus sign into the seconds. Minutes have no
  // upper limit: 3725 gives "62:05".
  if (!board.best) return "\u2014";  // no score yet
  if (board.format == GameServices::ScoreFormat::Number) return std::to_string(*board.best);
  const long long s = *board.best < 0 ? 0 : *board.best;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  return text;
}

// Takes away an open service screen before another opens.
void CloseOpenScreens() {
  for (ServiceScreen* open : FindObjectsOfType<ServiceScreen>(true)) open->Close();
}

// The overlay canvas, its shade and card, the close button and the profile at the card's top.
GameObject* BuildFrame(const char* name, const std::string& title, IconShape icon) {
  // This has to run before the new canvas gets its ServiceScreen, or the search would find the new
  // screen and close it too.
  CloseOpenScreens();
  GameObject* canvas = MakeCanvas(CurrentScene(), name, CanvasLayer::Overlay);
  auto* screen = canvas->AddComponent<ServiceScreen>();
  if (CashText::instance) screen->Underneath = CashText::instance;
  MakeBackdrop(canvas, "Shade", colour::kDim);
  GameObject* card = &MakePanel(canvas, "Card", kCentre, {0, 0}, {1120, 660}, colour::kCard, 24.0f)->gameObject();
  MakeIcon(card, "Icon", icon, kTop, {-200, 50}, 52, colour::kGold);
  MakeLabel(card, "Title", title, kTop, {40, 50}, {400, 60}, 40, colour::kGold);
  Bind(MakeIconButton(card, "Close", IconShape::Close, kTopRight, {-50, 50}, 64, colour::kButtonAlt),
       "ServiceScreen.Close", nullptr, Call(screen, &ServiceScreen::Close));
  return card;
}

void BuildLeaderboardRows(GameObject* card) {
  const auto boards = GameServices::Leaderboards();
  constexpr int kColumns = 3;
  // Rounds up so that a part-filled last row counts: 7 boards give (7 + 2) / 3 = 3 rows.
  const int rows = (static_cast<int>(boards.size()) + kColumns - 1) / kColumns;
  for (int i = 0; i < static_cast<int>(boards.size()); ++i) {
    const auto& board = boards[static_cast<std::size_t>(i)];
    // Columns sit at x -350, 0 and 350. The last term keeps the block centred on y 371 whatever
    // the row count: 5 rows run from 215 to 527, 2 rows from 332 to 410.
    const glm::vec2 pos{(i % kColumns - 1) * 350.0f, 215.0f + (i / kColumns) * 78.0f - (rows - 5) * 39.0f};
    GameObject* row = &MakePanel(card, board.id, kTop, pos, {330, 64}, colour::kButtonAlt, 14.0f)->gameObject();
    MakeLabel(row, "Title", board.title, kLeft, {95, 0}, {170, 50}, 26, colour::kText, TextAnchor::MiddleLeft);
    MakeLabel(row, "Best", ScoreText(board), kRight, {-75, 0}, {110, 50}, 28,
              board.best ? colour::kGold : colour::kTextDim, TextAnchor::MiddleRight);
  }
}

void BuildLeaderboards() {
  GameObject* card = BuildFrame(kLeaderboardScreen, "LEADERBOARDS", IconShape::Trophy);
  // The player's own standing: their profile, and the time left at the finish.
  profile_widgets::ShowStoredProfile(profile_widgets::BuildBadge(card, kTopLeft, {190, 125}));
  MakeLabel(card, "Legend", "Best time left at the finish", kTopRight, {-250, 125}, {440, 40}, 24, colour::kTextDim,
            TextAnchor::MiddleRight);
  BuildLeaderboardRows(card);
  if (LeaderBoard* board = player_services::Board())
    Bind(MakeButton(card, "SignOut", "SIGN OUT", kBottom, {0, -50}, {260, 64}, colour::kButtonAlt, 26),
         "LeaderBoard.OnLogOut", nullptr, [self = Ref<LeaderBoard>(board)] {
           // The board may have gone since the screen was built; the screens close in either case.
           if (self) self->OnLogOut();
           CloseOpenScreens();
         });
}

// Unlocked is tested first, so a finished 10 of 10 reads UNLOCKED rather than "10 / 10". Without a
// step total the text is LOCKED.
std::string ProgressText(const GameServices::AchievementInfo& a) {
  if (a.unlocked) return "UNLOCKED";
  if (a.totalSteps > 0) return std::to_string(a.currentSteps) + " / " + std::to_string(a.totalSteps);
  return "LOCKED";
}

void BuildAchievements() {
  GameObject* card = BuildFrame(kAchievementsScreen, "ACHIEVEMENTS", IconShape::Star);
  const auto all = GameServices::Achievements();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto& a = all[i];
    // Rows are 84 high and 96 apart. The fifth is centred on 170 + 4 * 96 = 554 and ends at 596,
    // so five fit the 660-high card.
    const glm::vec2 pos{0, 170.0f + static_cast<float>(i) * 96.0f};
    GameObject* row = &MakePanel(card, a.id, kTop, pos, {1040, 84}, colour::kBackdrop, 16.0f)->gameObject();
    MakeIcon(row, "State", a.unlocked ? IconShape::Star : IconShape::Lock, kLeft, {48, 0}, 52,
             a.unlocked ? colour::kGold : colour::kTextDim);
    MakeLabel(row, "Title", a.title, kLeft, {350, -16}, {520, 40}, 28, a.unlocked ? colour::kGold : colour::kText,
              TextAnchor::MiddleLeft)
        ->bold = true;
    MakeLabel(row, "Description", a.description, kLeft, {350, 18}, {520, 34}, 22, colour::kTextDim,
              TextAnchor::MiddleLeft);
    MakeBar(row, "Progress", kRight, {-190, -12}, {320, 18}, a.unlocked ? colour::kGold : colour::kButton)->fillAmount =
        static_cast<float>(a.percent / 100.0);
    MakeLabel(row, "Steps", ProgressText(a), kRight, {-190, 20}, {320, 32}, 22,
              a.unlocked ? colour::kGold : colour::kText);
  }
}

}  // namespace

void ShowLeaderboardScreen() { BuildLeaderboards(); }
void ShowAchievementsScreen() { BuildAchievements(); }

// The order matters: both functions have the same signature, so swapping them would still compile
// and open the wrong screen.
void InstallServiceScreens() { GameServices::SetScreens({ShowLeaderboardScreen, ShowAchievementsScreen}); }

}  // namespace ml
