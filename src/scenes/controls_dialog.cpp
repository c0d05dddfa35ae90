/*
 * Lays out the table of key and gamepad bindings: a row per action with a label and two cells,
 * whose captions and highlights are handed to ControlsPage in action order. Pressing a cell passes
 * its action's index to the page, and that index also finds the cell's entries in the page's
 * lists. The button that opens the dialog goes on the settings card.
 */
#include "scenes/controls_dialog.h"

#include <string>

#include "core/controls.h"
#include "core/dialog_open.h"
#include "settings/controls_page.h"

namespace ml {

namespace {

using namespace widgets;

// Offsets from the card's centre, y growing downward: row 3 is at -205 + 3 * 40 = -85. A highlight
// reaches 22 from its row's centre and the next cell starts at 40 - 17 = 23, so a step under 39
// would make them overlap.
constexpr float kRowTop = -205.0f, kRowStep = 40.0f;
constexpr float kKeyColumn = 20.0f, kPadColumn = 290.0f;
constexpr glm::vec2 kCell{230.0f, 34.0f};

// A cell of the table: its highlight (hidden), the button, and the caption the page writes.
Text* Cell(GameObject* card, const std::string& name, float x, float y, ControlsPage* page, int action, bool pad,
           AudioSource* click) {
  // Made before the button so that it lies behind it and shows as a rim. It takes no presses,
  // since it reaches out past the cell.
  Image* glow = MakePanel(card, name + " Glow", kCentre, {x, y}, kCell + glm::vec2(12.0f, 10.0f), colour::kGlow, 12.0f);
  glow->raycastTarget = false;
  glow->gameObject().SetActive(false);
  (pad ? page->PadGlows : page->KeyGlows).push_back(&glow->gameObject());
  Button* button = MakeButton(card, name, "", kCentre, {x, y}, kCell, colour::kButtonAlt, 20);
  Bind(button, pad ? "ControlsPage.SelectPad" : "ControlsPage.SelectKey", action, click,
       Call(page, pad ? &ControlsPage::SelectPad : &ControlsPage::SelectKey));
  // Relies on the caption being the button's first child; a child put before it in MakeButton
  // would break this.
  return button->transform().GetChild(0)->gameObject().GetComponent<Text>();
}

}  // namespace

GameObject* BuildControlsDialog(GameObject* canvas, GameObject* settingsCard, AudioSource* click) {
  Dialog dialog = MakeDialog(canvas, "ControlsPage", {980, 660}, "Controls");
  auto* page = dialog.root->AddComponent<ControlsPage>();
  GameObject* card = dialog.card;
  MakeLabel(card, "Key Heading", "KEYBOARD", kCentre, {kKeyColumn, kRowTop - 40}, {230, 30}, 22, colour::kGold);
  MakeLabel(card, "Pad Heading", "GAMEPAD", kCentre, {kPadColumn, kRowTop - 40}, {230, 30}, 22, colour::kGold);
  // Each pass adds one entry to all four lists, so entry i belongs to action i; skipping an action
  // here would shift the later ones.
  for (int i = 0; i < controls::kActionCount; ++i) {
    const auto action = static_cast<controls::Action>(i);
    const float y = kRowTop + i * kRowStep;
    const std::string id = controls::ActionId(action);
    MakeLabel(card, id + " Label", controls::ActionLabel(action), kCentre, {-300, y}, {300, 34}, 24, colour::kText,
              TextAnchor::MiddleLeft);
    page->KeyLabels.push_back(Cell(card, id + " Key", kKeyColumn, y, page, i, false, click));
    page->PadLabels.push_back(Cell(card, id + " Pad", kPadColumn, y, page, i, true, click));
  }
  page->Prompt = MakeLabel(card, "Prompt", "", kBottom, {0, -112}, {900, 34}, 22, colour::kTextDim);
  Bind(MakeButton(card, "Reset", "Reset to defaults", kBottom, {-150, -55}, {280, 64}, colour::kButtonAlt, 24),
       "ControlsPage.ResetToDefaults", click, Call(page, &ControlsPage::ResetToDefaults));
  Bind(MakeButton(card, "Done", "DONE", kBottom, {150, -55}, {220, 64}), "ControlsPage.Close", click,
       Call(page, &ControlsPage::Close));

  // On the settings dialog: the way in.
  Ref<GameObject> root = dialog.root;
  // The handler holds a Ref and tests it, so a press after the page is gone does nothing.
  Bind(MakeButton(settingsCard, "ControlsButton", "Controls", kTopLeft, {115, 45}, {180, 54}, colour::kButtonAlt, 24),
       "ControlsPage.Open", click, [root] {
         if (!root) return;
         root->SetActive(true);
         PunchOpen(*root);
       });
  return dialog.root;
}

}  // namespace ml
