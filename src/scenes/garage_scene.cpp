// The "Garage" scene: a display stand out on the game's own ground, every vehicle of the line-up
// (content/vehicles.toml) built on it and all but the first hidden, the display camera circling
// the stand, and the garage's UI: cash, price and padlock, the four stat bars, the arrows, buy and
// select, the purchase and insufficient-cash dialogs, the shared dialogs and the loading panel.
#include <string>

#include "driving/camera_rotate.h"
#include "driving/vehicle_catalog.h"
#include "driving/vehicle_factory.h"
#include "gameplay/loading_manager.h"
#include "menus/cash_text.h"
#include "menus/garage_purchase_report.h"
#include "menus/vehicle_selection.h"
#include "platform/camera.h"
#include "platform/mesh.h"
#include "platform/physics.h"
#include "platform/render.h"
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

// The top of the display stand, where the vehicles' tyres stand, below the stand's spot.
constexpr float kStandTop = -0.4f;

// The stand on a stretch of the game's own world (menu_world.h) and the display camera circling
// it; returns the stand's spot.
GameObject* BuildShowroom(Scene& scene) {
  const MenuWorld world = BuildMenuWorld(scene, 8.5f, 1.8f);
  GameObject* spot = world.spot;
  GameObject* stand = scene.CreateObject("Stand");
  stand->transform().localPosition = spot->transform().position() + glm::vec3(0.0f, -0.5f, 0.0f);
  stand->AddComponent<MeshRenderer>(MeshBuilder::Share(MeshBuilder::Cylinder(3.4f, 0.2f, 48)),
                                    MakeMaterial("Stand", {0.35f, 0.36f, 0.38f, 1.0f}));
  // Something for the tyres to stand on, so each vehicle sits on its own springs.
  stand->AddComponent<BoxCollider>()->size = {8.0f, 0.2f, 8.0f};
  world.camera->gameObject().AddComponent<AudioListener>();
  return spot;
}

// Every vehicle of the line-up with its running gear, held still on the stand: each in a holder
// that the garage moves to the stand's spot, raised so its tyres meet the stand.
void BuildCars(Scene& scene, VehicleSelection* garage, GameObject* spot) {
  const VehicleCatalog& catalog = VehicleCatalog::Get();
  for (int i = 0; i < catalog.count(); ++i) {
    const VehicleSpec& vehicle = catalog.at(i);
    GameObject* car = scene.CreateObject("Cars[" + std::to_string(i) + "] " + vehicle.name);
    car->transform().SetPosition(spot->transform().position());
    GameObject* shown = BuildVehicle(scene, vehicle, VehicleUse::Showroom);
    shown->transform().SetParent(&car->transform(), false);
    // The vehicle's middle over the stand's centre, whatever its axles.
    const float middle = (vehicle.wheels == 6 ? vehicle.rig.RearRearAxlesOffset : 0.0f) * 0.5f;
    shown->transform().localPosition = {0.0f, kStandTop + vehicle.wheelRadius, middle};
    if (Transform* arrow = shown->transform().Find("Arrow")) arrow->gameObject().SetActive(false);
    car->SetActive(i == garage->carindex);
    garage->Cars.push_back(car);
    garage->Names.push_back(vehicle.name);
  }
  garage->Price = catalog.Prices();
  garage->SpeedValue = catalog.SpeedValues();
  garage->AccelerationValue = catalog.AccelerationValues();
  garage->HandleValue = catalog.HandleValues();
  garage->GripValue = catalog.GripValues();
}

void BuildStats(GameObject* canvas, VehicleSelection* garage) {
  Image* panel = MakePanel(canvas, "Stats", kLeft, {220, 40}, {380, 330}, colour::kCard, 20.0f);
  GameObject* p = &panel->gameObject();
  const struct {
    const char* caption;
    Ref<Image> VehicleSelection::*bar;
    Ref<Text> VehicleSelection::*label;
    const char* barName;
    const char* labelName;
  } rows[] = {{"SPEED", &VehicleSelection::Speed, &VehicleSelection::Powertxt, "Speed", "Powertxt"},
              {"ACCELERATION", &VehicleSelection::Acceleration, &VehicleSelection::Acctxt, "Acceleration", "Acctxt"},
              {"HANDLING", &VehicleSelection::Handle, &VehicleSelection::Handletxt, "Handle", "Handletxt"},
              {"GRIP", &VehicleSelection::Grip, &VehicleSelection::Griptxt, "Grip", "Griptxt"}};
  for (int i = 0; i < 4; ++i) {
    const float y = 45.0f + i * 75.0f;
    MakeLabel(p, std::string(rows[i].barName) + " Caption", rows[i].caption, kTopLeft, {110, y - 18}, {200, 30}, 22,
              colour::kText, TextAnchor::MiddleLeft);
    garage->*rows[i].bar = MakeBar(p, rows[i].barName, kTopLeft, {150, y + 14}, {260, 18}, colour::kButton);
    garage->*rows[i].label = MakeLabel(p, rows[i].labelName, "0%", kTopLeft, {330, y + 14}, {80, 30}, 22, colour::kText,
                                       TextAnchor::MiddleRight);
  }
}

void BuildGarageUi(GameObject* canvas, VehicleSelection* garage, AudioSource* click) {
  MakeLabel(canvas, "Title", "GARAGE", kTopLeft, {180, 50}, {320, 70}, 52, colour::kGold)->bold = true;
  Text* name = MakeLabel(canvas, "NameText", "", kTop, {0, 140}, {520, 64}, 46);
  name->bold = true;
  garage->NameText = name;
  BuildStats(canvas, garage);

  Image* priceBox = MakePanel(canvas, "PriceBox", kBottom, {0, -170}, {360, 70}, colour::kCard, 22.0f);
  GameObject* box = &priceBox->gameObject();
  garage->PriceCoin = &MakeIcon(box, "PriceCoin", IconShape::Coin, kLeft, {40, 0}, 44, colour::kGold)->gameObject();
  garage->PriceText = MakeLabel(box, "PriceText", "OWNED", kCentre, {20, 0}, {260, 56}, 34, colour::kGold);
  garage->PriceCoin->SetActive(false);
  garage->LockImage = &MakeIcon(canvas, "LockImage", IconShape::Lock, kCentre, {0, -40}, 120)->gameObject();
  garage->LockImage->SetActive(false);

  Button* left = MakeIconButton(canvas, "LeftBtn", IconShape::ArrowLeft, kLeft, {470, 0}, 90);
  Bind(left, "VehicleSelection.LeftBtnFun", click, CallInstance(&VehicleSelection::LeftBtnFun));
  garage->LeftBtn = &left->gameObject();
  garage->LeftBtn->SetActive(false);  // the line-up starts at vehicle 0
  Button* right = MakeIconButton(canvas, "RightBtn", IconShape::ArrowRight, kRight, {-90, 0}, 90);
  Bind(right, "VehicleSelection.RightBtnFun", click, CallInstance(&VehicleSelection::RightBtnFun));
  garage->RightBtn = &right->gameObject();
  garage->RightBtn->SetActive(garage->Cars.size() > 1);

  Button* buy = MakeButton(canvas, "Buybtn", "BUY", kBottom, {0, -75}, {300, 90}, colour::kButton, 40);
  Bind(buy, "VehicleSelection.BuyBtn", click, CallInstance(&VehicleSelection::BuyBtn));
  garage->Buybtn = &buy->gameObject();
  garage->Buybtn->SetActive(false);
  Button* select = MakeButton(canvas, "selectbtn", "SELECT", kBottom, {0, -75}, {300, 90}, colour::kButton, 40);
  Bind(select, "VehicleSelection.SelectBtn", click, CallInstance(&VehicleSelection::SelectBtn));
  garage->selectbtn = &select->gameObject();
  Bind(MakeIconButton(canvas, "Back", IconShape::ArrowLeft, kBottomLeft, {80, -70}, 90, colour::kButtonAlt),
       "VehicleSelection.Back", click, CallInstance(&VehicleSelection::Back));
}

void BuildGarageDialogs(GameObject* canvas, VehicleSelection* garage, AudioSource* click) {
  Dialog unlock = MakeDialog(canvas, "UnLockDialoge", {620, 340}, "BUY VEHICLE?");
  garage->UnLockDialoge = unlock.root;
  MakeLabel(unlock.card, "Question", "Spend your cash on this vehicle?", kCentre, {0, -10}, {560, 60}, 28);
  Bind(MakeButton(unlock.card, "Yes", "YES", kBottom, {-130, -70}, {200, 70}), "VehicleSelection.UnlockYes", click,
       CallInstance(&VehicleSelection::UnlockYes));
  Bind(MakeButton(unlock.card, "No", "NO", kBottom, {130, -70}, {200, 70}, colour::kButtonAlt),
       "VehicleSelection.UnlockNO", click, CallInstance(&VehicleSelection::UnlockNO));

  Dialog poor = MakeDialog(canvas, "InsufficientCashDialoge", {640, 360}, "NOT ENOUGH CASH");
  garage->InsufficientCashDialoge = poor.root;
  MakeLabel(poor.card, "Message", "Finish levels or watch a video to earn more.", kCentre, {0, -10}, {580, 60}, 26);
  Bind(MakeButton(poor.card, "Ok", "OK", kBottom, {-130, -70}, {200, 70}, colour::kButtonAlt),
       "VehicleSelection.InsufficientCashOk", click, CallInstance(&VehicleSelection::InsufficientCashOk));
  // The free-cash offer opens over this dialog; Back closes the offer first.
  Bind(MakeButton(poor.card, "FreeCash", "FREE CASH", kBottom, {130, -70}, {220, 70}), "CashText.WatchVideoFuncShow",
       click, CallInstance(&CashText::WatchVideoFuncShow));
}

void BuildGarage(Scene& scene) {
  GameObject* spot = BuildShowroom(scene);
  const ScreenSounds sounds = MakeScreenSounds(scene);
  GameObject* holder = scene.CreateObject("VehicleSelection");
  auto* garage = holder->AddComponent<VehicleSelection>();
  garage->ClickSound = sounds.click;
  garage->GameMusic = sounds.music;
  garage->SpawnPos = spot;
  BuildCars(scene, garage, spot);
  holder->AddComponent<GaragePurchaseReport>();

  GameObject* canvas = MakeCanvas(scene, "Canvas");
  BuildGarageUi(canvas, garage, sounds.click);
  garage->EarningText = BuildMenuTopBar(canvas, sounds, "EarningText");
  profile_widgets::BuildProfileOnTopBar(canvas);
  BuildGarageDialogs(canvas, garage, sounds.click);
  BuildMenuSharedDialogs(canvas, sounds, garage->EarningText.get());
  garage->Loading = &BuildLoadingPanel(canvas, "Loading")->gameObject();
}

}  // namespace

}  // namespace ml

ML_REGISTER_SCENE(GarageScene, "Garage", {ml::BuildAdObjects, ml::player_services::Build, ml::BuildGarage});
