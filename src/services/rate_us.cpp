/*
 * Runs the rating dialog by switching its panel and two buttons on and off and swapping the star
 * sprites. OpenRateUs shows it, Rate repaints the stars and picks the button, and Submit stores
 * the key that OpenRateUs checks first.
 */
#include "services/rate_us.h"

#include "core/pref_keys.h"
#include "core/store_links.h"
#include "platform/prefs.h"

namespace ml {

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void RateUs::Fields(FieldVisitor& v) {
  v.Field("Stars", Stars);
  v.Field("ThanksButton", ThanksButton);
  v.Field("SubmitButton", SubmitButton);
  v.Field("MainPanel", MainPanel);
}

void RateUs::Awake() { instance = this; }

void RateUs::OnDestroy() {
  // A newer dialog may have taken over `instance`; its pointer must survive this one's end.
  if (instance == this) instance = nullptr;
}

void RateUs::ShowStars(std::int32_t filled) {
  for (std::size_t i = 0; i < Stars.size(); ++i) {
    Button* button = Stars[i].get();
    Image* image = button ? button->GetComponent<Image>() : nullptr;
    // Indices start at 0, so a rating of 3 fills stars 0, 1 and 2 and empties the rest.
    if (image) image->sprite = static_cast<std::int64_t>(i) < filled ? FilledStar : star;
  }
}

void RateUs::OpenRateUs() {
  if (Prefs().GetInt(keys::RateUs) != 0) return;
  Show(MainPanel, true);
  ShowStars(static_cast<std::int32_t>(Stars.size()));
  // Matches the full row of stars: Submit is offered before any star is tapped.
  Show(SubmitButton, true);
  Show(ThanksButton, false);
}

void RateUs::Rate(std::int32_t value) {
  ShowStars(value);
  Show(SubmitButton, value >= 4);
  Show(ThanksButton, value < 4);
}

void RateUs::Submit() {
  links::Open(links::StoreDetailsPage());
  Prefs().SetInt(keys::RateUs, 1);
}

void RateUs::Thanks() { Close(); }

void RateUs::Close() { Show(MainPanel, false); }

}  // namespace ml
