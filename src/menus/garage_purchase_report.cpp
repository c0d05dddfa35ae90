#include "menus/garage_purchase_report.h"

#include "driving/vehicle_catalog.h"
#include "menus/vehicle_selection.h"
#include "services/leader_board.h"
#include "services/service_ids.h"
#include "services/u_analytical.h"

namespace ml {

void GaragePurchaseReport::Fields(FieldVisitor& v) {
  v.Field("Board", Board);
  v.Field("Analyticals", Analyticals);
}

void GaragePurchaseReport::Start() {
  if (const VehicleSelection* garage = VehicleSelection::instance)
    for (std::size_t i = 0; i < garage->Cars.size(); ++i) owned_.push_back(garage->Owned(static_cast<int>(i)));
}

void GaragePurchaseReport::Update() {
  const VehicleSelection* garage = VehicleSelection::instance;
  if (!garage) return;
  for (std::size_t i = 0; i < owned_.size(); ++i) {
    const int index = static_cast<int>(i);
    if (owned_[i] || !garage->Owned(index)) continue;
    owned_[i] = true;
    const VehicleCatalog& catalog = VehicleCatalog::Get();
    if (Analyticals && index < catalog.count())
      Analyticals->ItemPurchaseEventLog(catalog.at(index).name, garage->PriceOf(index));
    if (Board) Board->AchivementProgress(service_ids::Achievement("vehicle_bought"), 100.0f);
  }
}

}  // namespace ml
