// Meshes shared by every vehicle that needs the same part: the four shock absorbers of a vehicle,
// the wheels of two vehicles with the same rims, the same garage vehicle seen again in a level.
// A part's mesh is built the first time it is asked for and handed out again while anything still
// draws it; once the last renderer lets go it is freed, so a scene that is gone keeps nothing.
//
// The key names everything the mesh depends on (its kind, sizes, colours): two parts with the same
// key must be the same shape. Meshes given out are shared: copy one before editing it (the body's
// dents do).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "platform/mesh.h"

namespace ml {

MeshPtr SharedMesh(const std::string& key, const std::function<Mesh()>& make);

// Builds keys: MeshKey("coil").Add(0.065f).Add(colour).str().
class MeshKey {
 public:
  explicit MeshKey(std::string_view kind) : text_(kind) {}
  MeshKey& Add(float v);
  MeshKey& Add(int v);
  MeshKey& Add(const glm::vec4& c);
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// How many meshes the cache holds alive now (tests).
int SharedMeshCount();

}  // namespace ml
