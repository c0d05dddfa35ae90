// The garage: ownership, buying with enough and too little cash, stepping through the line-up,
// and its Back key.
#include "driving/vehicle_catalog.h"
#include "gameplay/loading_manager.h"
#include "menus/cash_text.h"
#include "menus/vehicle_selection.h"
#include "screens_test_support.h"

namespace ml {
namespace {

using screenstest::ScreenTest;

// Fixture for tests that press the garage's buttons by handler name, then read back the
// selection's widgets and the preference store. A test that needs a certain balance or ownership
// writes those keys before it opens the scene. G() dereferences the scene's instance without a
// check, so call it only after Open.
class GarageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    P().SetInt("Privacy", 1);
    P().SetInt("FirstRunSet", 1);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use catalogue
    // entries 1 and 2 without checking the count again.
    ASSERT_GE(VehicleCatalog::Get().count(), 3) << "the tests step through at least three vehicles";
  }
  VehicleSelection& G() { return *VehicleSelection::instance; }
  // Prices come from the catalogue, so the tests keep holding when the content changes a price.
  int PriceOf(int i) { return VehicleCatalog::Get().at(i).price; }
};

TEST_F(GarageTest, AFreshInstallOwnsVehicleZeroOnly) {
  // Writing 0 first means the 1 read below can only come from opening the garage, not from a value
  // left in the store.
  P().SetInt("Car0", 0);
  Open("Garage");
  EXPECT_EQ(P().GetInt("Car0"), 1);
  EXPECT_EQ(G().PriceText->text, "OWNED");
  EXPECT_TRUE(Shown(G().selectbtn));
  EXPECT_FALSE(Shown(G().Buybtn));
  EXPECT_FALSE(Shown(G().PriceCoin));
  EXPECT_FALSE(Shown(G().LeftBtn));
  EXPECT_TRUE(Shown(G().Cars[0]));
  // Starts at 1 because vehicle 0 is on the stand; the streamed index tells which vehicle was
  // wrongly visible.
  for (std::size_t i = 1; i < G().Cars.size(); ++i) EXPECT_FALSE(Shown(G().Cars[i])) << i;
  Click("VehicleSelection.RightBtnFun");
  EXPECT_EQ(G().carindex, 1);
  EXPECT_EQ(G().PriceText->text, std::to_string(PriceOf(1)) + " xp");
  EXPECT_TRUE(Shown(G().LockImage));
  EXPECT_TRUE(Shown(G().Buybtn));
  EXPECT_FALSE(Shown(G().selectbtn));
  EXPECT_TRUE(Shown(G().Cars[1]));
  EXPECT_FALSE(Shown(G().Cars[0]));
}

// The vehicle on the stand is named, as the line-up's content names it.
TEST_F(GarageTest, TheVehicleOnShowIsNamed) {
  Open("Garage");
  const VehicleCatalog& catalog = VehicleCatalog::Get();
  EXPECT_EQ(G().NameText->text, catalog.at(0).name);
  EXPECT_TRUE(G().NameText->gameObject().activeInHierarchy());
  Click("VehicleSelection.RightBtnFun");
  // The steps run 0, 1, 2 and then back to 1, so a label refreshed in only one direction would be
  // caught.
  Click("VehicleSelection.RightBtnFun");
  EXPECT_EQ(G().NameText->text, catalog.at(2).name);
  Click("VehicleSelection.LeftBtnFun");
  EXPECT_EQ(G().NameText->text, catalog.at(1).name);
}

TEST_F(GarageTest, BuyingWithExactlyThePriceLeavesNothing) {
  // The boundary case: a balance equal to the price must be enough, and the subtraction must end
  // at exactly 0.
  P().SetInt("Earning", PriceOf(1));
  Open("Garage");
  Click("VehicleSelection.RightBtnFun");
  Click("VehicleSelection.BuyBtn");
  // Buy only raises the question. The money and the Car1 key are checked after UnlockYes, and
  // backing out of this dialog must change neither.
  EXPECT_TRUE(G().IsUnlock);
  EXPECT_TRUE(Shown(G().UnLockDialoge));
  Click("VehicleSelection.UnlockYes");
  EXPECT_EQ(P().GetInt("Earning"), 0);
  EXPECT_EQ(P().GetInt("Car1"), 1);
  EXPECT_EQ(G().PriceText->text, "OWNED");
  EXPECT_FALSE(Shown(G().PriceCoin));
  EXPECT_FALSE(Shown(G().LockImage));
  EXPECT_TRUE(Shown(G().selectbtn));
  EXPECT_FALSE(Shown(G().Buybtn));
  EXPECT_EQ(G().EarningText->text, "0 xp");
  Click("VehicleSelection.SelectBtn");
  EXPECT_EQ(P().GetInt("Vehicle"), 1);
  // Fatal, because the next line dereferences the pending load; the instance is tested first for
  // the same reason.
  ASSERT_TRUE(LoadingManager::instance && LoadingManager::instance->pendingLoad());
  EXPECT_EQ(LoadingManager::instance->pendingLoad()->sceneName(), "Level Selection");
}

TEST_F(GarageTest, APurchaseIsOnDiskBeforeTheGarageGoesOn) {
  // SetUp wrote its keys before this switch of store, so they are written again here rather than
  // expected to carry over.
  UseStoreOnDisk();
  P().SetInt("Privacy", 1);
  P().SetInt("FirstRunSet", 1);
  P().SetInt("Earning", PriceOf(1) + 5);
  Open("Garage");
  Click("VehicleSelection.RightBtnFun");
  Click("VehicleSelection.BuyBtn");
  Click("VehicleSelection.UnlockYes");
  // Nothing in the test asks for a save after UnlockYes, so the purchase itself has to have
  // written both keys. Of price + 5, the 5 must remain.
  auto disk = AfterPowerCut();
  EXPECT_EQ(disk->GetInt("Car1"), 1);
  EXPECT_EQ(disk->GetInt("Earning"), 5);
}

TEST_F(GarageTest, OneCashShortOpensTheInsufficientDialog) {
  // One below the price, the nearest balance that has to be refused.
  P().SetInt("Earning", PriceOf(1) - 1);
  Open("Garage");
  Click("VehicleSelection.RightBtnFun");
  Click("VehicleSelection.BuyBtn");
  EXPECT_TRUE(G().IsInsufficient);
  EXPECT_TRUE(Shown(G().InsufficientCashDialoge));
  EXPECT_FALSE(Shown(G().UnLockDialoge));
  Click("VehicleSelection.InsufficientCashOk");
  EXPECT_FALSE(G().IsInsufficient);
  EXPECT_EQ(P().GetInt("Earning"), PriceOf(1) - 1);
  // Compared with "not 1" because the test never wrote this key: absent and 0 both mean not owned.
  EXPECT_NE(P().GetInt("Car1"), 1);
  // Select on a vehicle not owned and not affordable does nothing.
  G().SelectBtn();
  EXPECT_FALSE(G().IsUnlock);
  EXPECT_FALSE(G().IsInsufficient);
}

TEST_F(GarageTest, ANegativeBalanceBuysNothing) {
  // A balance below zero must land on the insufficient side; compared as an unsigned number, -5
  // would look like a fortune.
  P().SetInt("Earning", -5);
  Open("Garage");
  Click("VehicleSelection.RightBtnFun");
  Click("VehicleSelection.BuyBtn");
  EXPECT_TRUE(G().IsInsufficient);
}

TEST_F(GarageTest, ArrowsStopAtBothEndsOfTheLineUp) {
  Open("Garage");
  const int last = static_cast<int>(G().Cars.size()) - 1;
  // From index 0, count - 1 presses reach the end: with three vehicles, last is 2 and two presses
  // get there. The arrow that would lead further is then hidden.
  for (int i = 0; i < last; ++i) Click("VehicleSelection.RightBtnFun");
  EXPECT_EQ(G().carindex, last);
  EXPECT_FALSE(Shown(G().RightBtn));
  EXPECT_TRUE(Shown(G().LeftBtn));
  for (int i = 0; i < last; ++i) Click("VehicleSelection.LeftBtnFun");
  EXPECT_EQ(G().carindex, 0);
  EXPECT_FALSE(Shown(G().LeftBtn));
  EXPECT_TRUE(Shown(G().RightBtn));
  EXPECT_EQ(G().PriceText->text, "OWNED");
}

TEST_F(GarageTest, StatBarsGlideToTheNextVehicle) {
  Open("Garage");
  const VehicleSpec& next = VehicleCatalog::Get().at(1);
  Click("VehicleSelection.RightBtnFun");
  // The percentage text changes with the press, so it is checked before time passes. The bars move
  // over time and get 1.2 seconds to arrive; they fill from 0 to 1, so a stat of 80 ends at 0.8.
  EXPECT_EQ(G().Powertxt->text, std::to_string(next.speedStat) + "%");
  Seconds(1.2);
  EXPECT_NEAR(G().Speed->fillAmount, next.speedStat / 100.0f, 1e-3);
  EXPECT_NEAR(G().Grip->fillAmount, next.gripStat / 100.0f, 1e-3);
}

TEST_F(GarageTest, BackClosesFreeCashThenInsufficientThenLeaves) {
  P().SetInt("Earning", 0);
  Open("Garage");
  Click("VehicleSelection.RightBtnFun");
  Click("VehicleSelection.BuyBtn");
  // Free cash opens on top of the insufficient dialog, so two are open at once. Each Back may
  // close only the topmost one, and only the third leaves the garage.
  Click("CashText.WatchVideoFuncShow");
  Back();
  EXPECT_FALSE(Shown(CashText::instance->WatchVideo));
  EXPECT_TRUE(Shown(G().InsufficientCashDialoge));
  Back();
  EXPECT_FALSE(Shown(G().InsufficientCashDialoge));
  EXPECT_FALSE(G().IsInsufficient);
  Back();
  EXPECT_TRUE(Shown(G().Loading));
  EXPECT_EQ(P().GetString("GamePlay"), "NotGame");
  ASSERT_TRUE(LoadingManager::instance && LoadingManager::instance->pendingLoad());
  EXPECT_EQ(LoadingManager::instance->pendingLoad()->sceneName(), "MainMenu");
}

TEST_F(GarageTest, BackClosesThePurchaseDialogWithoutBuying) {
  // A balance meant to cover the price, so that Buy opens the purchase dialog and not the
  // insufficient one.
  P().SetInt("Earning", 1000000);
  Open("Garage");
  Click("VehicleSelection.RightBtnFun");
  Click("VehicleSelection.BuyBtn");
  Back();
  EXPECT_FALSE(G().IsUnlock);
  EXPECT_FALSE(Shown(G().UnLockDialoge));
  EXPECT_EQ(P().GetInt("Earning"), 1000000);
  EXPECT_NE(P().GetInt("Car1"), 1);
}

}  // namespace
}  // namespace ml
