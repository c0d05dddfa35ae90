// The "Level Selection" scene: four pages of level buttons (levels 1-4, 5-8, 9-12, 13-15) that
// slide with the arrows, each button with its padlock and selection glow, the objective of the
// chosen level typed out, Play and Back, the locked-level dialog, the shared dialogs and the
// loading panel.
#include <map>
#include <memory>
#include <string>

#include "gameplay/level_builder.h"
#include "gameplay/level_picture.h"
#include "gameplay/loading_manager.h"
#include "menus/game_over_bubble_fast.h"
#include "menus/level_selection.h"
#include "menus/level_selection_rules.h"
#include "menus/level_selection_typing.h"
#include "platform/content.h"
#include "platform/log.h"
#include "platform/scene_loading.h"
#include "scenes/ad_objects.h"
#include "scenes/loading_panel.h"
#include "scenes/menu_shared_dialogs.h"
#include "scenes/menu_world.h"
#include "scenes/player_services.h"
#include "scenes/profile_widgets.h"
#include "scenes/widgets.h"

namespace ml {

namespace {

using namespace widgets;

// The objective of a level from its content file; the level's number when the file has none.
// Content does not change while the game runs, so each file is read once per process.
std::string ReadObjective(int level);
// A failed read is cached too: if the file for level 7 does not load, "Level 7" stays its
// objective for the rest of the process and the error is logged once. The map is static, so later
// builds of the scene find it filled.
std::string ObjectiveOf(int level) {
  static std::map<int, std::string> cache;
  auto it = cache.find(level);
  // emplace returns a pair whose first is the iterator to the new entry, so the return below
  // serves a hit and a miss alike. ReadObjective runs only on a miss.
  if (it == cache.end()) it = cache.emplace(level, ReadObjective(level)).first;
  return it->second;
}

// Two failures share one fallback. A file that does not load logs the loader's error; one that
// loads without text under "objective" logs an error made from that node, so the log tells them
// apart.
std::string ReadObjective(int level) {
  std::string error;
  auto file = LoadContent(LevelFileName(level), error);
  if (!file) {
    Log::Error(error);
    return "Level " + std::to_string(level);
  }
  if (auto text = (*file)["objective"].asString()) return *text;
  Log::Error((*file)["objective"].Error("expected the level's objective text"));
  return "Level " + std::to_string(level);
}

// A level card: its face a picture of the level from above; child 0 the padlock (which shades
// the picture while the level is locked), child 1 the selection glow, then its number.
GameObject* MakeLevelButton(GameObject* page, int level, glm::vec2 pos, AudioSource* click) {
  // The face and the padlock's shade share this size, so the shade covers the card exactly. The
  // glow adds 16 to it, 206 by 206, and so shows 8 units beyond each edge.
  const glm::vec2 size{190, 190};
  Image* face =
      MakePanel(page, "LevelBtns[" + std::to_string(level - 1) + "]", kCentre, pos, size, colour::kButtonAlt, 30.0f);
  // The picture is optional: without one the card stays a plain rounded panel in kButtonAlt. With
  // one, the sprite's rect spans the whole texture.
  if (auto picture = LevelPicture(level)) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = picture;
    sprite->rect = {0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height())};
    face->sprite = sprite;
    face->type = ImageType::Simple;
    // White takes the place of the panel's kButtonAlt, which would otherwise tint the picture.
    face->color = glm::vec4(1.0f);
  }
  GameObject* b = &face->gameObject();
  // The padlock and the glow must stay the first two objects made under the card; anything added
  // before them shifts their child indices. The padlock starts shown and the glow hidden.
  Image* lock = MakePanel(b, "Lock", kCentre, {0, 0}, size, {0.0f, 0.0f, 0.0f, 0.55f}, 26.0f);
  // Overlays stay out of hit testing, so a press lands on the card's face, on a locked card as
  // well.
  lock->raycastTarget = false;
  MakeIcon(&lock->gameObject(), "Padlock", IconShape::Lock, kCentre, {0, 0}, 76, colour::kGold);
  Image* glow = MakePanel(b, "Highlight", kCentre, {0, 0}, size + glm::vec2(16, 16), colour::kGlow, 36.0f);
  glow->raycastTarget = false;
  glow->color.a = 0.3f;  // the picture shows through
  glow->gameObject().SetActive(false);
  Image* badge = MakePanel(b, "Badge", kTopLeft, {34, 34}, {56, 56}, colour::kCard, 28.0f);
  badge->raycastTarget = false;
  MakeLabel(&badge->gameObject(), "Number", std::to_string(level), kCentre, {0, -2}, {56, 56}, 34)->bold = true;
  auto* button = b->AddComponent<Button>();
  button->targetGraphic = face;
  b->AddComponent<BubbleFast>()->SetEnabled(false);
  // The handler gets the level counted from 1, while the object's name counts from 0: LevelBtns[0]
  // passes 1.
  Bind(button, "LevelSelection.LevelNo", level, click, CallInstance(&LevelSelection::LevelNo));
  return b;
}

// Fills the screen's lists in level order, so LevelBtns[i] and ObjectivesOfMission[i] both belong
// to level i + 1. Keep the two loops in step when the number of levels changes.
void BuildPages(GameObject* canvas, LevelSelection* screen, AudioSource* click) {
  GameObject* pages = MakeRect(canvas, "Pages", kCentre, {0, -40}, {1000, 260});
  for (int p = 0; p < levelpick::kPageCount; ++p) {
    GameObject* page = MakeStretched(pages, "chapters[" + std::to_string(p) + "]");
    // Each page starts parked off to the right, the first included; none is put in the middle
    // here.
    page->GetComponent<RectTransform>()->anchoredPosition = {LevelSelection::kParkedRight, 0};
    screen->chapters.push_back(page);
    for (int slot = 0; slot < levelpick::kLevelsPerPage; ++slot) {
      // With four levels to a page, page 2 and slot 3 give 2 * 4 + 3 + 1 = 12. On the last page
      // slot 3 gives 16, past the fifteenth level, so the loop stops and that place stays empty.
      const int level = p * levelpick::kLevelsPerPage + slot + 1;
      if (level > levelpick::kLevelCount) break;
      // Subtracting 1.5 centres four slots: x is -345, -115, 115 and 345. Cards 190 wide then
      // stand 40 apart. Another number of slots needs another offset.
      screen->LevelBtns.push_back(MakeLevelButton(page, level, {(slot - 1.5f) * 230.0f, 0.0f}, click));
    }
  }
  for (int level = 1; level <= levelpick::kLevelCount; ++level)
    screen->ObjectivesOfMission.push_back(ObjectiveOf(level));

  // The arrows hang from the canvas rather than from "Pages" or a page, so they stay put while the
  // pages slide.
  Button* left = MakeIconButton(canvas, "Leftbtn", IconShape::ArrowLeft, kLeft, {70, -40}, 90);
  Bind(left, "LevelSelection.LeftFun", click, CallInstance(&LevelSelection::LeftFun));
  screen->Leftbtn = &left->gameObject();
  Button* right = MakeIconButton(canvas, "rightbtn", IconShape::ArrowRight, kRight, {-70, -40}, 90);
  Bind(right, "LevelSelection.RightFun", click, CallInstance(&LevelSelection::RightFun));
  screen->rightbtn = &right->gameObject();
}

void BuildLevelSelection(Scene& scene) {
  const MenuWorld world = BuildMenuWorld(scene, 11.0f, 3.0f);
  ShowChosenVehicle(scene, *world.spot);

  const ScreenSounds sounds = MakeScreenSounds(scene);
  GameObject* holder = scene.CreateObject("LevelSelection");
  auto* screen = holder->AddComponent<LevelSelection>();
  screen->ClickSound = sounds.click;
  screen->GameMusic = sounds.music;

  GameObject* canvas = MakeCanvas(scene, "Canvas");
  // The world shows through; the shade keeps the cards and the objective clear of it.
  MakeGradientBackdrop(canvas, "Background", {0.0f, 0.0f, 0.0f, 0.15f}, {0.0f, 0.0f, 0.0f, 0.5f});
  MakeLabel(canvas, "Title", "SELECT LEVEL", kTopLeft, {260, 50}, {480, 70}, 48, colour::kGold)->bold = true;
  BuildPages(canvas, screen, sounds.click);

  Image* objective = MakePanel(canvas, "Objective", kBottom, {0, -200}, {1000, 110}, colour::kCard, 20.0f);
  Text* caption = MakeLabel(&objective->gameObject(), "LevelCaption", "", kLeft, {95, 0}, {150, 60}, 30, colour::kGold);
  caption->bold = true;
  screen->LevelCaption = caption;
  Text* description = MakeLabel(&objective->gameObject(), "MissionDescription", "", kCentre, {75, 0}, {820, 100}, 28);
  // The typer sits on the label it writes to, and the screen keeps the typer instead of the label,
  // so the objective's text goes through it.
  auto* typer = description->gameObject().AddComponent<Typing1>();
  typer->textComp = description;
  screen->MissionDescription = typer;

  Bind(MakeButton(canvas, "Play", "PLAY", kBottom, {0, -75}, {300, 90}, colour::kButton, 42), "LevelSelection.Playbtn",
       sounds.click, CallInstance(&LevelSelection::Playbtn));
  Bind(MakeIconButton(canvas, "Back", IconShape::ArrowLeft, kBottomLeft, {80, -70}, 90, colour::kButtonAlt),
       "LevelSelection.Back", sounds.click, CallInstance(&LevelSelection::Back));
  screen->LevelCashText = BuildMenuTopBar(canvas, sounds, "LevelCashText");
  profile_widgets::BuildProfileOnTopBar(canvas);

  Dialog locked = MakeDialog(canvas, "LockDialoge", {600, 330}, "LOCKED");
  screen->LockDialoge = locked.root;
  MakeLabel(locked.card, "Message", "Finish the levels before this one to open it.", kCentre, {0, -10}, {540, 60}, 26);
  Bind(MakeButton(locked.card, "Ok", "OK", kBottom, {0, -65}, {220, 70}), "LevelSelection.LockOk", sounds.click,
       CallInstance(&LevelSelection::LockOk));

  // Must follow BuildMenuTopBar, which makes the label passed here; before that call LevelCashText
  // has not been set.
  BuildMenuSharedDialogs(canvas, sounds, screen->LevelCashText.get());
  screen->Loading = &BuildLoadingPanel(canvas, "Loading")->gameObject();
}

}  // namespace

}  // namespace ml

// BuildLevelSelection is in an unnamed namespace inside ml, so ml:: reaches it from here but not
// from another source file.
ML_REGISTER_SCENE(LevelSelectionScene, "Level Selection",
                  {ml::BuildAdObjects, ml::player_services::Build, ml::BuildLevelSelection});
