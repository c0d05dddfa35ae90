/*
 * Exposes the ad identifiers as named fields and keeps a single shared holder of them.
 */
#include "ads/ad_ids.h"

namespace ml {

void AdIds::Fields(FieldVisitor& v) {
  v.Field("AdmobAppId", AdmobAppId);
  v.Field("AdmobBannerId", AdmobBannerId);
  v.Field("AdmobInterstitialId", AdmobInterstitialId);
  v.Field("AdmobRewardedVideoId", AdmobRewardedVideoId);
  v.Field("VireoAdId", VireoAdId);
  v.Field("IronSourceAdId", IronSourceAdId);
}

void AdIds::Awake() {
  if (!_instance)
    _instance = this;
  else
    Destroy(&gameObject());
}

void AdIds::OnDestroy() {
  // A duplicate passes through here too; the test stops it clearing the holder's pointer.
  if (_instance == this) _instance = nullptr;
}

}  // namespace ml
