// What the wheels leave behind: tyre tracks pressed into soft ground (mud, sand, dirt, grass)
// that fade away over half a minute, mud clods and dust thrown up by surface, foam and spray in a
// wake where they cross water, and mud caked on the vehicle itself after fords and mud holes
// (the dirt amount of its paint's and tyres' materials). Where the quality level has no shadow map
// it also lays a soft dark patch on the ground under the vehicle while its wheels touch it.
//
// `WheelEffects` follows the level controller's active vehicle (or `vehicle` when set), asks the
// ground it rolls on what it is made of (the terrain's GroundMaterials), and keeps the tracks as
// one world-space decal mesh of its own, at most the quality level's number of pieces.
#pragma once

#include <array>
#include <deque>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render.h"
#include "platform/scene.h"

namespace ml {

class WheelEffects final : public Component {
  ML_COMPONENT(WheelEffects)
 public:
  Ref<GameObject> vehicle;      // empty: the level controller's active vehicle
  float trackLifetime = 30.0f;  // seconds a tyre track takes to fade
  float trackWidth = 0.32f;     // metres
  float mud = 0.0f;             // 0 clean .. 1 caked: the vehicle's dirt amount so far
  int trackPieces = 0;          // pieces of track on the ground now

  // One piece of track: a quad from `from` to `to` (on the ground), fading with age.
  struct Piece {
    glm::vec3 from, to, side;  // side: unit, across the track
    float strength;            // 0..1, how deep the ground took it
    float born;                // game seconds
  };
  const std::deque<Piece>& pieces() const { return pieces_; }

  // Presses a track from the wheel's last point to `point` on ground of `softness` (0..1):
  // nothing below a quarter, a new trail when the wheel has been off soft ground. Kept to the
  // quality level's count, oldest first out.
  void AddTrack(int wheel, const glm::vec3& point, const glm::vec3& side, float softness, float now);
  // The wheel left the ground or soft ground: its next track starts a new trail.
  void BreakTrack(int wheel) { last_[static_cast<std::size_t>(wheel) % last_.size()].open = false; }
  // Rebuilds the tracks' mesh: pieces older than their lifetime go, the rest fade with age.
  void RebuildTracks(float now);

  void Awake() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  struct Trail {
    bool open = false;
    glm::vec3 point{0.0f};
  };
  void ApplyMud(GameObject& car);
  // Puts the contact patch under the vehicle's wheels (hidden when none touches the ground).
  void PlaceContactShadow(GameObject& car, int grounded, const glm::vec3& centre, const glm::vec3& normal);

  std::deque<Piece> pieces_;
  std::array<Trail, 8> last_{};
  MeshPtr trackMesh_;
  GameObject* contactShadow_ = nullptr;
  glm::vec2 span_{1.6f, 2.6f};  // metres between the outer wheels, across and along
  ParticleSystem* mudSpray_ = nullptr;
  ParticleSystem* dust_ = nullptr;
  ParticleSystem* foam_ = nullptr;
  ParticleSystem* spray_ = nullptr;
  float emitCarry_[4] = {};
  float nextRebuild_ = 0.0f;
  bool tracksChanged_ = false;
};

}  // namespace ml
