/*
 * Start records which vehicles are owned on entry, and Update compares that record with the garage
 * each frame, reporting a vehicle when it turns from not owned to owned.
 */
#include "menus/garage_purchase_report.h"

#include "ads/ads_loader.h"
#include "driving/vehicle_catalog.h"
#include "menus/vehicle_selection.h"
#include "services/service_ids.h"

namespace ml {

void GaragePurchaseReport::Start() {
  // Vehicles owned already are marked here, so they are not reported as new purchases.
  if (const VehicleSelection* garage = VehicleSelection::instance)
    for (std::size_t i = 0; i < garage->Cars.size(); ++i) owned_.push_back(garage->Owned(static_cast<int>(i)));
}

void GaragePurchaseReport::Update() {
  const VehicleSelection* garage = VehicleSelection::instance;
  AdsLoader* ads = AdsLoader::instance;
  if (!garage) return;
  for (std::size_t i = 0; i < owned_.size(); ++i) {
    const int index = static_cast<int>(i);
    if (owned_[i] || !garage->Owned(index)) continue;
    // Marked before the scheduler check, so each purchase is handled once, even when nobody is
    // there to receive it.
    owned_[i] = true;
    if (!ads) continue;
    const VehicleCatalog& catalog = VehicleCatalog::Get();
    if (index < catalog.count()) ads->ItemPurchaseEventLog(catalog.at(index).name, garage->PriceOf(index));
    ads->PostAchievementProgress(service_ids::Achievement("vehicle_bought"), 100.0f);
  }
}

}  // namespace ml
