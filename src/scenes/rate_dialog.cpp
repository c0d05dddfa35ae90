/*
 * Builds the rating dialog's widgets and hands them to the RateUs component, to which every button
 * here is bound. The component sits on an object beside the dialog, not inside it, so hiding the
 * dialog leaves it active.
 */
#include "scenes/rate_dialog.h"

#include <string>

#include "services/rate_us.h"

namespace ml {

using namespace widgets;

RateUs* BuildRateDialog(GameObject* canvas, AudioSource* click) {
  auto* rate = MakeStretched(canvas, "RateUs")->AddComponent<RateUs>();
  rate->star = IconSprite(IconShape::StarOutline, 128);
  rate->FilledStar = IconSprite(IconShape::Star, 128);
  Dialog dialog = MakeDialog(canvas, "RateUsDialog", {760, 440}, "ENJOYING MUDLARK?");
  MakeLabel(dialog.card, "Ask", "Tap the stars to rate your ride", kCentre, {0, -90}, {680, 44}, 28);
  constexpr int kStars = 5;
  for (int i = 0; i < kStars; ++i) {
    // The middle star (i = 2) is at x 0 and the others step by 112, from -224 to 224; at 96 wide
    // they leave gaps of 16.
    auto* image = MakeRect(dialog.card, "Stars[" + std::to_string(i) + "]", kCentre, {(i - 2) * 112.0f, 5}, {96, 96})
                      ->AddComponent<Image>();
    image->sprite = rate->FilledStar;
    image->color = colour::kGold;
    auto* button = image->gameObject().AddComponent<Button>();
    button->targetGraphic = image;
    // Star i passes i + 1, so Stars[0] rates 1 and Stars[4] rates 5.
    Bind(button, "RateUs.Rate", i + 1, click, Call(rate, &RateUs::Rate));
    rate->Stars.push_back(button);
  }
  Button* submit = MakeButton(dialog.card, "SubmitButton", "RATE NOW", kBottom, {0, -65}, {300, 80});
  Bind(submit, "RateUs.Submit", click, Call(rate, &RateUs::Submit));
  // Takes the same place and size as the submit button, so the two must not be shown together;
  // this one starts hidden.
  Button* thanks = MakeButton(dialog.card, "ThanksButton", "THANKS", kBottom, {0, -65}, {300, 80}, colour::kButtonAlt);
  Bind(thanks, "RateUs.Thanks", click, Call(rate, &RateUs::Thanks));
  Bind(MakeIconButton(dialog.card, "Close", IconShape::Close, kTopRight, {-45, 45}, 56, colour::kButtonAlt),
       "RateUs.Close", click, Call(rate, &RateUs::Close));
  rate->SubmitButton = &submit->gameObject();
  rate->ThanksButton = &thanks->gameObject();
  rate->ThanksButton->SetActive(false);
  rate->MainPanel = dialog.root;
  return rate;
}

}  // namespace ml
