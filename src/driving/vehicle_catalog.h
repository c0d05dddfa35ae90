// The garage line-up: every vehicle's VehicleSpec, read from content/vehicles.toml.
//
// Read once, on first use. A key that is missing keeps its default; a key with a wrong kind or an
// impossible value (a negative mass, say) is reported in the log, with the file and the key's
// path, and also keeps its default. Should the file be missing or broken, the error is logged and
// the line-up is one default vehicle, so the garage and the levels still work.
#pragma once

#include <string>
#include <vector>

#include "driving/vehicle_setup.h"

namespace ml {

class ContentNode;

class VehicleCatalog {
 public:
  // The line-up of content/vehicles.toml.
  static const VehicleCatalog& Get();
  // A line-up from an already parsed file (tests). Problems are appended to `errors`.
  static VehicleCatalog FromContent(const ContentNode& root, std::vector<std::string>& errors);
  // A line-up from content/<file>; problems are logged.
  static VehicleCatalog Load(const std::string& file);

  int count() const { return static_cast<int>(vehicles_.size()); }
  // Vehicle `index`; an index outside the line-up gives vehicle 0.
  const VehicleSpec& at(int index) const;
  bool contains(int index) const { return index >= 0 && index < count(); }
  const std::vector<VehicleSpec>& all() const { return vehicles_; }

  // The garage's lists, one entry per vehicle in order.
  std::vector<int> Prices() const;
  std::vector<int> SpeedValues() const;
  std::vector<int> AccelerationValues() const;
  std::vector<int> HandleValues() const;
  std::vector<int> GripValues() const;

 private:
  std::vector<VehicleSpec> vehicles_;
};

}  // namespace ml
