#include "driving/mesh_cache.h"

#include <cstdio>
#include <memory>
#include <unordered_map>

namespace ml {

namespace {
// Weak, so the cache never keeps a mesh alive by itself. Single-threaded like all scene building.
std::unordered_map<std::string, std::weak_ptr<Mesh>>& Cache() {
  static std::unordered_map<std::string, std::weak_ptr<Mesh>> cache;
  return cache;
}
}  // namespace

MeshPtr SharedMesh(const std::string& key, const std::function<Mesh()>& make) {
  auto& cache = Cache();
  if (auto found = cache.find(key); found != cache.end())
    if (MeshPtr alive = found->second.lock()) return alive;
  MeshPtr mesh = MeshBuilder::Share(make());
  cache[key] = mesh;
  // Forget the keys of meshes that have gone, now and then, so the map does not grow for ever.
  if (cache.size() > 512) std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
  return mesh;
}

MeshKey& MeshKey::Add(float v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "/%.4g", v);
  text_ += buffer;
  return *this;
}

MeshKey& MeshKey::Add(int v) {
  text_ += "/" + std::to_string(v);
  return *this;
}

MeshKey& MeshKey::Add(const glm::vec4& c) { return Add(c.r).Add(c.g).Add(c.b).Add(c.a); }

int SharedMeshCount() {
  int alive = 0;
  for (const auto& [key, mesh] : Cache())
    if (!mesh.expired()) ++alive;
  return alive;
}

}  // namespace ml
