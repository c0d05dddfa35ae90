#include "engine/physics/terrain_contacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <new>
#include <typeinfo>

#include "engine/physics/terrain_cull.h"

namespace ml {

namespace {

constexpr int kMostBoxes = 4;  // boxes in one body; more are left to Bullet

// Every child of the compound is a box whose widest reach (its diagonal) fits inside a cell.
bool SmallBoxes(const btCompoundShape& compound, float cell) {
  const int count = compound.getNumChildShapes();
  if (count < 1 || count > kMostBoxes) return false;
  for (int i = 0; i < count; ++i) {
    const btCollisionShape* s = compound.getChildShape(i);
    if (s->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btVector3 half = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
    if (2.0f * float(half.length()) > cell) return false;
  }
  return true;
}

class TerrainBoxAlgorithm final : public btCollisionAlgorithm {
 public:
  explicit TerrainBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
  ~TerrainBoxAlgorithm() override {
    for (btPersistentManifold* m : manifolds_)
      if (m) m_dispatcher->releaseManifold(m);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo& /*info*/, btManifoldResult* /*unused*/) override {
    const bool terrainFirst = TerrainBlocksOf(w0->getCollisionObject()) != nullptr;
    const btCollisionObjectWrapper* field = terrainFirst ? w0 : w1;
    const btCollisionObjectWrapper* boxes = terrainFirst ? w1 : w0;
    const TerrainHeightBlocks& blocks = *TerrainBlocksOf(field->getCollisionObject());
    btVector3 corner;
    if (!TerrainCorner(*field->getCollisionObject(), blocks, corner)) return;
    const auto& compound = static_cast<const btCompoundShape&>(*boxes->getCollisionShape());
    const int count = std::min(compound.getNumChildShapes(), kMostBoxes);
    for (int i = 0; i < count; ++i) BoxOnField(*boxes, *field, blocks, corner, compound, i);
    // Boxes the body no longer has leave no points behind for the solver.
    for (int i = count; i < kMostBoxes; ++i)
      if (manifolds_[i]) manifolds_[i]->clearManifold();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // fast small bodies are swept by the world (a sphere), not here
  }

  void getAllContactManifolds(btManifoldArray& out) override {
    for (btPersistentManifold* m : manifolds_)
      if (m) out.push_back(m);
  }

 private:
  // One box: each of its corners below (or within Bullet's contact reach of) the triangle under
  // it is a contact along that triangle's normal, in the box's own manifold. The manifold keeps
  // the four that span the most, and drops points that drifted apart, as Bullet's do.
  void BoxOnField(const btCollisionObjectWrapper& boxes, const btCollisionObjectWrapper& field,
                  const TerrainHeightBlocks& blocks, const btVector3& corner, const btCompoundShape& compound, int i) {
    const btCollisionObject* body = boxes.getCollisionObject();
    btPersistentManifold*& manifold = manifolds_[i];
    if (!manifold) manifold = m_dispatcher->getNewManifold(body, field.getCollisionObject());
    const auto* box = static_cast<const btBoxShape*>(compound.getChildShape(i));
    const btTransform place = boxes.getWorldTransform() * compound.getChildTransform(i);
    const btCollisionObjectWrapper child(&boxes, box, body, place, -1, i);
    btManifoldResult result(&child, &field);
    result.setPersistentManifold(manifold);
    result.setShapeIdentifiersA(-1, i);
    const float reach = float(manifold->getContactBreakingThreshold());
    const btVector3 half = box->getHalfExtentsWithMargin();
    for (int k = 0; k < 8; ++k) {
      const btVector3 local((k & 1) ? half.x() : -half.x(), (k & 2) ? half.y() : -half.y(),
                            (k & 4) ? half.z() : -half.z());
      const btVector3 p = place(local);
      float ground = 0;
      btVector3 normal;
      if (!blocks.SurfaceAt(float(p.x() - corner.x()), float(p.z() - corner.z()), ground, normal)) continue;
      // Distance from the triangle's plane (negative: below it).
      const float distance = (float(p.y() - corner.y()) - ground) * float(normal.y());
      if (distance >= reach) continue;
      result.addContactPoint(normal, p - normal * distance, distance);
    }
    result.refreshContactPoints();
  }

  btPersistentManifold* manifolds_[kMostBoxes] = {};
};

}  // namespace

bool TakesTerrainBoxContacts(const btCollisionObject& terrain, const TerrainHeightBlocks& blocks,
                             const btCollisionObject& other) {
  btVector3 corner;
  if (!btRigidBody::upcast(&other) || !TerrainCorner(terrain, blocks, corner)) return false;
  const btCollisionShape* shape = other.getCollisionShape();
  if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
  return SmallBoxes(static_cast<const btCompoundShape&>(*shape), std::min(blocks.cellX(), blocks.cellZ()));
}

bool HoldsTerrainBoxContacts(const btBroadphasePair& pair) {
  // The class is final, so its exact type says it (and costs less than a cast).
  return pair.m_algorithm && typeid(*pair.m_algorithm) == typeid(TerrainBoxAlgorithm);
}

void ProcessTerrainBoxPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!dispatcher.needsCollision(o0, o1)) return;
  const btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
  const btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
  if (!pair.m_algorithm) {
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = &dispatcher;
    ci.m_manifold = nullptr;
    void* memory = dispatcher.allocateCollisionAlgorithm(int(sizeof(TerrainBoxAlgorithm)));
    pair.m_algorithm = new (memory) TerrainBoxAlgorithm(ci);
  }
  btManifoldResult unused(&w0, &w1);
  pair.m_algorithm->processCollision(&w0, &w1, info, &unused);
}

}  // namespace ml
