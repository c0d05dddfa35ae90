// Each body style, put together from the kit (body_kit.h) along its vehicle's layout.
#include "driving/body_styles.h"

#include <algorithm>

namespace ml {

namespace {

// Shared by every style: lamps at the corners, bumpers, flares, mirrors and the extras the setup
// asks for.
void Common(BodyKit& k, bool roundLamps, bool winch) {
  const BodyLayout& l = k.l;
  const float noseTop = l.belt - 0.1f;
  // Lamps sit 0.2 below the window line but at least 0.12 above the fender line. With a fender
  // line of 0.6, a window line of 1.0 gives 0.8, and one of 0.85 gives 0.72 instead of 0.65.
  const float lampY = std::max(l.fenderLine + 0.12f, std::min(noseTop - 0.1f, l.belt - 0.2f));
  k.Headlamps(roundLamps, l.halfWidth * 0.66f, lampY, roundLamps ? 0.085f : 0.065f);
  k.TailLamps(l.halfWidth - 0.12f, std::max(l.fenderLine + 0.12f, l.belt - 0.18f));
  k.FrontBumper(winch);
  k.RearBumper();
  k.Flares();
  if (k.s.roofRack) k.RoofRack();
  if (k.s.snorkel) k.Snorkel();
}

// `bedZ` matters only for a spare in the bed; styles without a bed pass 0.
void Spare(BodyKit& k, float bedZ) {
  switch (k.s.spareWheel) {
    // Takes the higher of two heights. With a wheel radius of 0.4, a fender line of 0.6 and a
    // window line of 1.0 that is 0.96, not 0.9.
    case SpareWheel::Rear: k.SpareOnTail(std::max(k.l.fenderLine + k.s.wheelRadius * 0.9f, k.l.belt - 0.1f)); break;
    case SpareWheel::Bed: k.SpareInBed(bedZ); break;
    case SpareWheel::Roof: k.SpareOnRoof(); break;
    case SpareWheel::None: break;
  }
}

void Jeep(BodyKit& k) {
  const BodyLayout& l = k.l;
  k.Doors(1);
  // The tub fills the space from the floor up to where the shell begins, and is 0.05 shorter at
  // each end so that its end faces stay behind the shell's.
  k.Tub(l.back + 0.05f, l.front - 0.05f, l.fenderLine);
  k.Shell(l.back, l.front, l.belt, l.belt - 0.05f, 0.08f);
  k.Greenhouse(true);
  k.Grille(true, l.halfWidth * 0.9f, l.belt - 0.12f, l.fenderLine + 0.04f);
  Common(k, true, true);
  k.Mirrors();
  Spare(k, 0.0f);
  if (k.s.lightBar) k.LightBar(l.screenTop - 0.05f, l.roof + 0.08f);
}

void Pickup(BodyKit& k) {
  const BodyLayout& l = k.l;
  k.Doors(2);
  k.Tub(l.back + 0.05f, l.front - 0.05f, l.fenderLine);
  // The shell stops at the cabin's rear, because the bed makes up the rest of the body. The 0.06
  // left between them shows as the gap between cab and bed.
  k.Shell(l.cabinRear, l.front, l.belt, l.belt - 0.06f, 0.3f, 0.02f);
  k.Greenhouse();
  const float bedFront = l.cabinRear - 0.06f;
  k.Bed(l.back, bedFront, l.belt + 0.02f);
  // The hoop stands just inside the bed's front wall and rises 0.05 above the roof. The light bar
  // uses the same z, so the two must move together.
  k.RollBar(bedFront - 0.12f, l.roof + 0.05f);
  k.Grille(false, l.halfWidth * 0.95f, l.belt - 0.12f, l.fenderLine + 0.04f);
  Common(k, false, false);
  k.Mirrors();
  Spare(k, (l.back + bedFront) * 0.5f);
  if (k.s.lightBar) k.LightBar(bedFront - 0.12f, l.roof + 0.1f);
}

void Crawler(BodyKit& k) {
  const BodyLayout& l = k.l;
  // This tub rises past the fender line to the height of the bonnet's rear edge. The shell covers
  // only the front here, so the narrow tub is the visible body behind it.
  k.Tub(l.back + 0.1f, l.front - 0.15f, l.belt - 0.12f);
  // A short bonnet over the engine and nothing over the seats but the cage.
  k.Shell(l.screenFoot - 0.05f, l.front, l.belt - 0.12f, l.belt - 0.16f, 0.12f);
  // Supplies the dashboard and seats as well, which Greenhouse does for the closed styles.
  k.Windscreen();
  k.Cage();
  k.Grille(false, l.tubHalf * 1.6f, l.belt - 0.2f, l.fenderLine + 0.02f);
  Common(k, true, true);
  k.SkidPlate();
  Spare(k, 0.0f);
  if (k.s.lightBar) k.LightBar(l.screenTop, l.roof + 0.02f);
}

void Wagon(BodyKit& k) {
  const BodyLayout& l = k.l;
  k.Doors(2);
  k.Tub(l.back + 0.05f, l.front - 0.05f, l.fenderLine);
  k.Shell(l.back, l.front, l.belt, l.belt - 0.08f, 0.32f, 0.05f);
  k.Greenhouse();
  k.Grille(false, l.halfWidth * 0.95f, l.belt - 0.14f, l.fenderLine + 0.05f);
  Common(k, false, false);
  k.Mirrors();
  k.Ladder(l.halfWidth * 0.55f, l.fenderLine + 0.1f, l.roof + 0.05f);
  Spare(k, 0.0f);
  // At 0.2 above the roof the bar's housing starts at 0.155, clear of a roof rack's rail, which
  // ends at 0.122.
  if (k.s.lightBar) k.LightBar(l.screenTop - 0.1f, l.roof + 0.2f);
}

void Runner(BodyKit& k) {
  const BodyLayout& l = k.l;
  k.Doors(1);
  k.Tub(l.back + 0.05f, l.front - 0.05f, l.fenderLine);
  k.Shell(l.cabinRear, l.front, l.belt, l.belt - 0.16f, 0.5f, 0.02f);
  k.Greenhouse();
  // The same split as the pickup: the shell ends at the cabin and the bed takes over after a small
  // gap.
  const float bedFront = l.cabinRear - 0.05f;
  k.Bed(l.back, bedFront, l.belt - 0.05f);
  k.Grille(false, l.halfWidth * 0.8f, l.belt - 0.24f, l.fenderLine + 0.03f);
  Common(k, false, false);
  // These join the default flares from Common and do not replace them, since the kit's lists only
  // grow.
  k.Flares(0.1f, 0.09f);  // desert runners wear wide ones over their long travel
  k.SkidPlate();
  k.Mirrors();
  Spare(k, (l.back + bedFront) * 0.5f);
  if (k.s.lightBar) k.LightBar(l.screenTop - 0.05f, l.roof + 0.07f);
}

void Cabover(BodyKit& k) {
  const BodyLayout& l = k.l;
  k.Doors(1);
  // The cab stands over the front axle, its floor above the wheels; the camper box behind it.
  k.Shell(l.cabinRear, l.front, l.belt, l.belt, 0.05f, 0.02f);
  k.Greenhouse();
  // Starts at the floor and not at the fender line, so this style needs no tub. Its roof is 0.25
  // above the cab's, and the ladder below ends at that same height.
  k.CamperBox(l.back, l.cabinRear - 0.1f, l.floor, l.roof + 0.25f);
  k.Grille(false, l.halfWidth * 1.1f, l.fenderLine + 0.3f, l.fenderLine + 0.08f);
  Common(k, false, true);
  k.Mirrors();
  k.Ladder(-l.halfWidth * 0.6f, l.floor + 0.1f, l.roof + 0.25f);
  Spare(k, 0.0f);
  if (k.s.lightBar) k.LightBar(l.screenTop - 0.1f, l.roof + 0.08f);
}

void Sport(BodyKit& k) {
  const BodyLayout& l = k.l;
  k.Doors(2);
  k.Tub(l.back + 0.05f, l.front - 0.05f, l.fenderLine);
  k.Shell(l.back, l.front, l.belt, l.belt - 0.12f, 0.55f, 0.15f);
  k.Greenhouse();
  // A bonnet scoop and a spoiler over the tailgate.
  k.Add(MeshBuilder::Prism({{0.0f, 0.0f}, {0.5f, 0.0f}, {0.1f, 0.08f}}, 0.22f, 0.2f),
        {0, l.belt - 0.02f, l.screenFoot + 0.25f}, k.dark());
  // The spoiler reaches 0.175 behind the roof's rear edge and 0.075 ahead of it; the tilt lifts
  // its trailing edge.
  k.Add(MeshBuilder::Box({l.cabinHalf * 1.8f, 0.03f, 0.25f}), {0, l.roof + 0.02f, l.rearTop - 0.05f}, k.s.trim,
        {8, 0, 0});
  k.Grille(false, l.halfWidth * 0.7f, l.belt - 0.2f, l.fenderLine + 0.02f);
  Common(k, false, false);
  k.Flares(0.07f, 0.08f);
  k.Mirrors();
  Spare(k, 0.0f);
  if (k.s.lightBar) k.LightBar(l.screenTop - 0.1f, l.roof + 0.06f);
}

}  // namespace

// Expects a freshly made kit, because the styles append to whatever the lists hold. Without a
// spare wheel in the spec, `spare.shown` keeps its default of false.
void BuildBodyParts(BodyKit& kit) {
  switch (kit.s.style) {
    case BodyStyle::Jeep: Jeep(kit); break;
    case BodyStyle::Pickup: Pickup(kit); break;
    case BodyStyle::Crawler: Crawler(kit); break;
    case BodyStyle::Wagon: Wagon(kit); break;
    case BodyStyle::Runner: Runner(kit); break;
    case BodyStyle::Cabover: Cabover(kit); break;
    case BodyStyle::Sport: Sport(kit); break;
  }
}

}  // namespace ml
