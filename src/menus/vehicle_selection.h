// VehicleSelection: the garage ("Garage"), the showroom between the main menu and the level
// selection. One vehicle stands on the display stand at a time; arrows step through the line-up,
// four bars show its speed, acceleration, handling and grip, and the price label shows its price
// or "OWNED". An owned vehicle can be selected (stored in "Vehicle", then the level selection
// opens); one not owned can be bought with cash after a confirmation. Vehicle 0 is always owned.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ml {

class VehicleSelection : public Component {
  ML_COMPONENT(VehicleSelection)

 public:
  // The live garage.
  inline static VehicleSelection* instance = nullptr;

  static constexpr float kBarSeconds = 1.0f;  // bars glide to the next vehicle's values

  Ref<GameObject> LockImage;                // padlock over a vehicle not owned
  Ref<GameObject> PriceCoin;                // coin icon beside a price
  Ref<GameObject> Loading;                  // loading panel with the scene loader
  Ref<GameObject> UnLockDialoge;            // purchase confirmation; first child animated
  Ref<GameObject> InsufficientCashDialoge;  // first child animated
  std::vector<Ref<GameObject>> Cars;        // the showroom vehicles; index = vehicle number
  Ref<Text> Powertxt;                       // speed percentage
  Ref<Text> Handletxt;
  Ref<Text> Acctxt;
  Ref<Text> Griptxt;
  std::vector<int> Price;  // cash price of each vehicle
  Ref<Image> Speed;        // bars, fill 0..1
  Ref<Image> Acceleration;
  Ref<Image> Handle;
  Ref<Image> Grip;
  std::vector<int> SpeedValue;  // 0..100 per vehicle
  std::vector<int> AccelerationValue;
  std::vector<int> HandleValue;
  std::vector<int> GripValue;
  Ref<Text> PriceText;  // price or "OWNED"
  Ref<Text> EarningText;
  Ref<GameObject> LeftBtn;
  Ref<GameObject> RightBtn;
  Ref<GameObject> Buybtn;
  Ref<GameObject> selectbtn;
  int carindex = 0;  // the vehicle on show
  Ref<AudioSource> ClickSound;
  Ref<AudioSource> GameMusic;
  bool IsInsufficient = false;  // the insufficient-cash dialog is open
  bool IsUnlock = false;        // the purchase confirmation is open
  Ref<GameObject> SpawnPos;     // the display stand's spot
  // The name of the vehicle on show, from the line-up's content.
  Ref<Text> NameText;
  std::vector<std::string> Names;  // one per vehicle

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  // Buttons.
  void LeftBtnFun();
  void RightBtnFun();
  void SelectBtn();
  void BuyBtn();
  void UnlockYes();
  void UnlockNO();
  void InsufficientCashOk();
  void Back();

  bool Owned(int index) const;
  int PriceOf(int index) const;  // 0 for a vehicle without a price entry

 private:
  int carCount() const { return static_cast<int>(Cars.size()); }
  void ShowCash();
  void ShowPrice(int index, bool touchPadlock);
  void ShowStats(int index, bool animate);
  void ShowActionButtons(int index);
  void ShowOnStand(int index);
  void StepTo(int index);
  void KeepPrice();
  void OpenDialog(const Ref<GameObject>& dialog);
};

}  // namespace ml
