// The drawn wheel: a knobbly tyre whose tread blocks wrap over the shoulders (so the sidewall shows
// the spin), a rim with spokes or a steel wheel with round holes, a hub with its nuts.
//
// Built kWheelRadiusUnit in radius and kWheelWidthUnit wide (vehicle_setup.h), its axle along z and
// its outer face towards +z; the running gear scales it by WheelsRadius and WheelsWidth. One mesh
// per kind of rim, shared by every wheel that has it.
#pragma once

#include "driving/vehicle_setup.h"
#include "platform/mesh.h"

namespace ml {

MeshPtr WheelMesh(const VehicleSpec& setup);

}  // namespace ml
