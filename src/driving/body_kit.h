// The pieces a vehicle's body is put together from: panels extruded from side profiles, the
// greenhouse of glass with its roof and pillars, beds and camper boxes, wheel-arch flares,
// bumpers, grilles, lamps, mirrors, racks, cages and the rest. Each style (body_styles.cpp) picks
// and places them along the layout of its vehicle (vehicle_geometry.h).
//
// Parts go into three lists, one per material: the paintwork and trim, the glass, and the lamps
// that glow. Tail lamps are remembered so the brake, hand-brake and reversing lights can be laid
// over them.
#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "driving/vehicle_geometry.h"
#include "driving/vehicle_setup.h"
#include "platform/mesh.h"

namespace ml {

struct SpareWheelPlace {
  bool shown = false;
  glm::vec3 at{0.0f};
  glm::vec3 euler{0.0f};  // the wheel's outer face (+z) looks this way
};

class BodyKit {
 public:
  explicit BodyKit(const VehicleSpec& setup);

  const VehicleSpec& s;
  const BodyLayout l;
  std::vector<MeshBuilder::Part> paint, glass, lamps;
  std::vector<glm::vec3> tailLamps;  // the right-hand lamps' centres (the left ones mirror them)
  glm::vec3 tailLampSize{0.14f, 0.12f, 0.03f};
  SpareWheelPlace spare;

  // Colours of the body's own materials.
  glm::vec4 dark() const;    // rubber, grilles, canvas
  glm::vec4 canvas() const;  // a soft top

  void Add(const Mesh& mesh, const glm::vec3& at, const glm::vec4& colour, const glm::vec3& euler = glm::vec3(0.0f));
  // The part at +x and its mirror at -x.
  void AddPair(const Mesh& mesh, const glm::vec3& atRight, const glm::vec4& colour,
               const glm::vec3& euler = glm::vec3(0.0f));

  // The body above the fender line from zBack to zFront, full width: its top at `topBack` behind,
  // rising or falling to `topFront` a `noseRun` short of the nose, then chamfered down the nose.
  void Shell(float zBack, float zFront, float topBack, float topFront, float noseRun, float tailRun = 0.06f);
  // The narrow body between the wheels, from the floor up to `top`.
  void Tub(float zBack, float zFront, float top);
  // The cabin's glass from the window line to the roof, with the roof, its pillars and the seats
  // and dashboard inside. `softTop` makes the roof canvas.
  void Greenhouse(bool softTop = false);
  void Windscreen();  // only a windscreen in a frame (an open car)
  void Bed(float zBack, float zFront, float wallTop);
  void CamperBox(float zBack, float zFront, float bottom, float top);
  // Arches over every wheel, `proud` beyond the tyres' outer faces.
  void Flares(float proud = 0.04f, float depth = 0.07f);
  // Door seams and handles on both sides: `count` doors back from the windscreen's foot.
  void Doors(int count);
  void FrontBumper(bool winch);
  void RearBumper();
  void Grille(bool slots, float width, float top, float bottom);
  void Headlamps(bool round, float x, float y, float size);
  void TailLamps(float x, float y);
  void Mirrors();
  void RoofRack();
  void LightBar(float z, float y);
  void Snorkel();
  void RollBar(float z, float top);
  void Cage();
  void Ladder(float x, float bottom, float top);
  void SpareOnTail(float y);
  void SpareInBed(float z);
  void SpareOnRoof();
  // A dark plate under the nose, between the front wheels.
  void SkidPlate();

 private:
  float GlassRoof() const { return l.roof - 0.07f; }
  float Tumble() const { return s.cabinHeight * 0.12f; }
};

}  // namespace ml
