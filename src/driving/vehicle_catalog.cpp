/*
 * Reads vehicle tables into VehicleSpec records and serves them to the garage and the vehicle
 * builder. Get loads the file on first use; Load parses it and passes the tree to FromContent,
 * which runs ReadVehicle on each table. There a SpecReader overwrites a field only when its key
 * holds an acceptable value, so the spec's defaults stand for the rest. Problems gather in one
 * list instead of stopping the read, and Load logs them at the end. Both Load and FromContent
 * leave at least one vehicle in the line-up, which at depends on.
 */
#include "driving/vehicle_catalog.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/content.h"
#include "platform/log.h"

namespace ml {

namespace {

// Upper bounds of what a vehicle may say: a million of any positive quantity (kilograms, metres,
// newtons per metre) and offsets of up to 100 m from the body's centre.
constexpr double kMaxPositive = 1e6;
// Tested on each component by itself, not on the distance, so 100, 100, 100 still passes.
constexpr float kMaxOffset = 100.0f;

// "0", "1000000", "0.5": a bound as the content author wrote it.
std::string BoundText(double v) {
  // Fixed format without a precision gives the shortest text that reads back as the same number,
  // so 1e9 prints as 1000000000. The buffer is ample for the bounds used here; a bound of more
  // than about thirty digits would need a longer one.
  char buffer[32];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  std::string text(buffer, r.ptr);
  return text;
}

// Reads the keys of one [[vehicle]] table into a setup, noting every problem.
class SpecReader {
 public:
  // Only references are kept, so the table and the error list must outlive the reader.
  SpecReader(const ContentNode& table, std::vector<std::string>& errors) : t_(table), errors_(errors) {}

  // The pattern of the reading methods: an absent key returns without a word, a bad one adds an
  // error, and in both cases `out` keeps what it held, which is the default.
  void Text(const char* key, std::string& out) {
    ContentNode n = t_[key];
    if (!n.exists()) return;
    if (auto s = n.asString())
      out = *s;
    else
      errors_.push_back(n.Error("expected a text"));
  }
  void Int(const char* key, int& out, int lo, int hi) {
    ContentNode n = t_[key];
    if (!n.exists()) return;
    auto v = n.asInt();
    // push_back returns void, so returning it is a short way to report and leave with `out`
    // untouched.
    if (!v) return errors_.push_back(n.Error("expected an integer"));
    // Both bounds are allowed values. The test comes before the cast to int, so it sees the number
    // as it was read.
    if (*v < lo || *v > hi)
      return errors_.push_back(n.Error("must lie between " + std::to_string(lo) + " and " + std::to_string(hi)));
    out = static_cast<int>(*v);
  }
  // A number that must be above zero (a length, a mass, a spring rate...).
  void Positive(const char* key, float& out) { Number(key, out, 0.0f, false, kMaxPositive); }
  // Checked as read, before it becomes a float: nan and inf are TOML numbers, and 1e39 would
  // become inf on the way.
  void Number(const char* key, float& out, double lo, bool loIncluded, double hi = 1e9) {
    ContentNode n = t_[key];
    if (!n.exists()) return;
    auto v = n.asNumber();
    if (!v) return errors_.push_back(n.Error("expected a number"));
    // Nan compares false with either bound, so the range test below would let it through.
    if (!std::isfinite(*v)) return errors_.push_back(n.Error("expected a finite number"));
    // `loIncluded` decides whether the lower bound itself passes. Positive gives 0 with false, so
    // 0 is refused with "must be above 0 and at most 1000000", while a range from -0.5 with true
    // accepts -0.5. The upper bound is allowed in both cases.
    if ((loIncluded ? *v < lo : *v <= lo) || *v > hi)
      return errors_.push_back(n.Error((loIncluded ? "must lie between " : "must be above ") + BoundText(lo) +
                                       (loIncluded ? " and " : " and at most ") + BoundText(hi)));
    out = static_cast<float>(*v);
  }
  void Vector(const char* key, glm::vec3& out) {
    ContentNode n = t_[key];
    if (!n.exists()) return;
    auto v = n.asVec3();
    // The comparison is written as a negated "within", so a nan component fails it as well;
    // testing for "greater than" would accept nan.
    auto inRange = [](const glm::vec3& c) {
      for (int i = 0; i < 3; ++i)
        if (!(std::abs(c[i]) <= kMaxOffset)) return false;
      return true;
    };
    if (v && inRange(*v))
      out = *v;
    else
      errors_.push_back(n.Error("expected three numbers"));
  }
  void Colour(const char* key, glm::vec4& out) {
    ContentNode n = t_[key];
    if (!n.exists()) return;
    auto v = n.asVec3();
    auto inRange = [](const glm::vec3& c) {
      for (int i = 0; i < 3; ++i)
        if (!(c[i] >= 0.0f && c[i] <= 1.0f)) return false;  // also refuses nan
      return true;
    };
    if (!v || !inRange(*v)) return errors_.push_back(n.Error("expected a colour: three numbers from 0 to 1"));
    // The file gives three numbers; the alpha is fixed at 1, so a colour read here is opaque.
    out = glm::vec4(*v, 1.0f);
  }
  void Flag(const char* key, bool& out) {
    ContentNode n = t_[key];
    if (!n.exists()) return;
    if (auto b = n.asBool())
      out = *b;
    else
      errors_.push_back(n.Error("expected true or false"));
  }
  // One of `names`, stored as its index.
  template <class E, std::size_t N>
  void Choice(const char* key, E& out, const char* const (&names)[N]) {
    // The position in `names` is cast straight to the enum, so the array must follow the enum's
    // order and its values must count up from 0. Reordering one without the other would silently
    // pick the wrong choice.
    ContentNode n = t_[key];
    if (!n.exists()) return;
    auto s = n.asString();
    // A value that is not a text leaves `s` empty, which skips the search and falls through to the
    // same error as an unknown name.
    for (std::size_t i = 0; s && i < N; ++i)
      if (*s == names[i]) return void(out = static_cast<E>(i));
    // Lists the permitted names in quotes with commas between them, so the message shows what can
    // be written.
    std::string list;
    for (std::size_t i = 0; i < N; ++i) list += std::string(i ? ", \"" : "\"") + names[i] + "\"";
    errors_.push_back(n.Error("expected one of " + list));
  }
  // Catches misspelt keys, which would otherwise look just like absent ones and leave the default
  // without a message.
  void RejectUnknownKeys(const std::vector<const char*>& known) {
    for (const std::string& k : t_.keys())
      if (std::none_of(known.begin(), known.end(), [&](const char* n) { return k == n; }))
        errors_.push_back(t_[k].Error("is not a vehicle key"));
  }

 private:
  const ContentNode& t_;
  std::vector<std::string>& errors_;
};

// The running gear's starting tuning, by the names of SuspensionOffroadCar's fields. Any value is
// taken (the panel's sliders only limit what a player can set), but lengths that would fold the
// rig inside out are refused.
void ReadRigTuning(SpecReader& r, RigTuning& rig) {
  // Most of these ranges are centred on 0. RearRearAxlesOffset is not: it must lie between 0.8 and
  // 3.0, so 0 is refused there.
  r.Number("SuspensionWidth", rig.SuspensionWidth, -0.5f, true, 0.5f);
  r.Number("FrontAxleOffset", rig.FrontAxleOffset, -0.5f, true, 0.5f);
  r.Number("RearAxlesOffset", rig.RearAxlesOffset, -0.5f, true, 0.5f);
  r.Number("RearRearAxlesOffset", rig.RearRearAxlesOffset, 0.8f, true, 3.0f);
  r.Number("AbsorbersOffset", rig.AbsorbersOffset, -0.5f, true, 0.5f);
  r.Number("CenterHeight", rig.CenterHeight, -0.3f, true, 0.3f);
  r.Number("SteeringWheelOffset_X", rig.SteeringWheelOffset.x, -0.3f, true, 0.3f);
  r.Number("SteeringWheelOffset_Y", rig.SteeringWheelOffset.y, -0.3f, true, 0.3f);
  r.Number("SteeringWheelOffset_Z", rig.SteeringWheelOffset.z, -0.3f, true, 0.3f);
  r.Positive("SteeringSpeed", rig.SteeringSpeed);
  r.Number("SteeringAngleMultiplier", rig.SteeringAngleMultiplier, 0.0f, true, 20.0f);
}

VehicleSpec ReadVehicle(const ContentNode& t, std::vector<std::string>& errors) {
  VehicleSpec s;
  SpecReader r(t, errors);
  r.Text("name", s.name);
  r.Choice("style", s.style, kBodyStyleNames);
  r.Int("price", s.price, 0, 1000000000);
  r.Int("speed", s.speedStat, 0, 100);
  r.Int("acceleration", s.accelerationStat, 0, 100);
  r.Int("handling", s.handlingStat, 0, 100);
  r.Int("grip", s.gripStat, 0, 100);
  r.Int("wheels", s.wheels, 4, 6);
  // Int can only check a range, and 5 lies within 4 to 6. By now it has been stored, so it is
  // reported and replaced by 4. A 7 never gets this far: Int refuses it and the default stays.
  if (s.wheels == 5) {
    errors.push_back(t["wheels"].Error("must be 4 or 6"));
    s.wheels = 4;
  }
  r.Positive("mass", s.mass);
  r.Positive("wheelbase", s.wheelbase);
  r.Positive("track", s.track);
  r.Positive("body_length", s.bodyLength);
  r.Positive("body_width", s.bodyWidth);
  r.Positive("body_height", s.bodyHeight);
  r.Positive("cabin_height", s.cabinHeight);
  // Zero is allowed here. As no upper bound is passed, Number's own default of 1e9 applies, not
  // the limit that Positive uses.
  r.Number("ground_clearance", s.groundClearance, 0.0f, true);
  r.Vector("center_of_mass", s.centerOfMass);
  r.Positive("wheel_radius", s.wheelRadius);
  r.Positive("wheel_width", s.wheelWidth);
  r.Positive("wheel_mass", s.wheelMass);
  r.Positive("suspension_distance", s.suspensionDistance);
  r.Positive("spring", s.spring);
  r.Number("damper", s.damper, 0.0f, true);
  // A share of the suspension travel. The factory raises the wheel mount by the travel times one
  // minus this, so a value above 1 would put the mount below the wheel's centre.
  r.Number("spring_target", s.springTarget, 0.0f, true, 1.0f);
  r.Positive("forward_stiffness", s.forwardStiffness);
  r.Positive("sideways_stiffness", s.sidewaysStiffness);
  ReadRigTuning(r, s.rig);
  r.Number("MotorPower", s.MotorPower, 0.0f, true);
  r.Number("SteeringAngle", s.SteeringAngle, 0.0f, true, 80.0f);
  r.Number("BrakingTorque", s.BrakingTorque, 0.0f, true);
  r.Positive("MaxSpeed", s.MaxSpeed);
  r.Positive("engine_pitch", s.enginePitch);
  r.Colour("paint", s.paint);
  r.Colour("trim", s.trim);
  r.Colour("rim", s.rim);
  r.Colour("coil", s.coil);
  r.Colour("shock", s.shock);
  r.Int("rim_spokes", s.rimSpokes, 0, 12);
  r.Choice("spare_wheel", s.spareWheel, kSpareWheelNames);
  r.Flag("roof_rack", s.roofRack);
  r.Flag("light_bar", s.lightBar);
  r.Flag("snorkel", s.snorkel);
  // Has to name each key read above, the rig's included. A key that is read but not listed would
  // take effect and still be reported as unknown.
  r.RejectUnknownKeys({"name",
                       "style",
                       "price",
                       "wheels",
                       "speed",
                       "acceleration",
                       "handling",
                       "grip",
                       "mass",
                       "wheelbase",
                       "track",
                       "body_length",
                       "body_width",
                       "body_height",
                       "cabin_height",
                       "ground_clearance",
                       "center_of_mass",
                       "wheel_radius",
                       "wheel_width",
                       "wheel_mass",
                       "suspension_distance",
                       "spring",
                       "damper",
                       "spring_target",
                       "forward_stiffness",
                       "sideways_stiffness",
                       "SuspensionWidth",
                       "FrontAxleOffset",
                       "RearAxlesOffset",
                       "RearRearAxlesOffset",
                       "AbsorbersOffset",
                       "CenterHeight",
                       "SteeringWheelOffset_X",
                       "SteeringWheelOffset_Y",
                       "SteeringWheelOffset_Z",
                       "SteeringSpeed",
                       "SteeringAngleMultiplier",
                       "MotorPower",
                       "SteeringAngle",
                       "BrakingTorque",
                       "MaxSpeed",
                       "engine_pitch",
                       "paint",
                       "trim",
                       "rim",
                       "coil",
                       "shock",
                       "rim_spokes",
                       "spare_wheel",
                       "roof_rack",
                       "light_bar",
                       "snorkel"});
  return s;
}

template <class F>
std::vector<int> Column(const std::vector<VehicleSpec>& all, F field) {
  // Keeps the order of the line-up, so entry i of each garage list belongs to vehicle i.
  std::vector<int> out;
  for (const VehicleSpec& s : all) out.push_back(field(s));
  return out;
}

}  // namespace

VehicleCatalog VehicleCatalog::FromContent(const ContentNode& root, std::vector<std::string>& errors) {
  VehicleCatalog c;
  ContentNode list = root["vehicle"];
  if (!list.isArray() || list.size() == 0) {
    errors.push_back(list.Error("expected at least one [[vehicle]] table"));
  } else {
    // A table with bad keys still yields a vehicle, with defaults in their place, so an index
    // always matches the table's position in the file.
    for (std::size_t i = 0; i < list.size(); ++i) c.vehicles_.push_back(ReadVehicle(list.at(i), errors));
  }
  // Reached with nothing in the list when there were no tables. The default vehicle keeps the
  // access to element 0 below valid.
  if (c.vehicles_.empty()) c.vehicles_.push_back(VehicleSpec{});
  // The first vehicle is everybody's from the start; a price there would only confuse the garage.
  if (c.vehicles_[0].price != 0) {
    errors.push_back(list.at(0)["price"].Error("must be 0: the first vehicle is owned from the start"));
    c.vehicles_[0].price = 0;
  }
  return c;
}

VehicleCatalog VehicleCatalog::Load(const std::string& file) {
  std::string error;
  std::optional<ContentNode> root = LoadContent(file, error);
  if (!root) {
    Log::Error(error);
    // There is no tree to read, so FromContent is bypassed and the one default vehicle is added by
    // hand.
    VehicleCatalog fallback;
    fallback.vehicles_.push_back(VehicleSpec{});
    return fallback;
  }
  std::vector<std::string> errors;
  VehicleCatalog c = FromContent(*root, errors);
  for (const std::string& e : errors) Log::Error(e);
  return c;
}

const VehicleCatalog& VehicleCatalog::Get() {
  // A function-local static is initialised once, even when several threads call. The errors are
  // therefore logged once, an edit to the file shows only after a restart, and references from at
  // stay valid while the program runs.
  static const VehicleCatalog catalog = Load("vehicles.toml");
  return catalog;
}

const VehicleSpec& VehicleCatalog::at(int index) const {
  // In a line-up of 8, both -1 and 8 give vehicle 0. front needs a vehicle to be there, so an
  // empty catalog must not be asked.
  return contains(index) ? vehicles_[index] : vehicles_.front();
}

// In a line-up made by FromContent the first entry is 0, because a price on the first vehicle is
// reset there.
std::vector<int> VehicleCatalog::Prices() const {
  return Column(vehicles_, [](const VehicleSpec& s) { return s.price; });
}
std::vector<int> VehicleCatalog::SpeedValues() const {
  return Column(vehicles_, [](const VehicleSpec& s) { return s.speedStat; });
}
std::vector<int> VehicleCatalog::AccelerationValues() const {
  return Column(vehicles_, [](const VehicleSpec& s) { return s.accelerationStat; });
}
std::vector<int> VehicleCatalog::HandleValues() const {
  return Column(vehicles_, [](const VehicleSpec& s) { return s.handlingStat; });
}
std::vector<int> VehicleCatalog::GripValues() const {
  return Column(vehicles_, [](const VehicleSpec& s) { return s.gripStat; });
}

}  // namespace ml
