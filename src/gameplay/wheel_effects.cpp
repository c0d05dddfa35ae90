/*
 * Turns wheel contacts into tyre tracks, particles, dirt on the vehicle's materials and a dark
 * patch on the ground. Update queries each wheel and passes its contact to AddTrack or BreakTrack,
 * to the emitters and to the sums that place the patch. Tracks live in two parallel queues,
 * pieces_ for the strips and quads_ for the mesh quad that draws each one, so both must grow and
 * shrink together. RebuildTracks redraws everything about twice a second to fade and expire
 * strips, and AddNewTracks adds fresh ones in between. Awake has to run first, as it creates the
 * mesh, the emitters and the patch.
 */
#include "gameplay/wheel_effects.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "gameplay/game_manager.h"
#include "gameplay/ground_materials.h"
#include "platform/physics.h"
#include "platform/terrain.h"
#include "platform/time.h"

namespace ml {
namespace {

constexpr float kMinStep = 0.45f;       // metres a wheel rolls before its track gets a new piece
constexpr float kLift = 0.09f;          // metres over the ground, over the track's ribbon too
constexpr float kThrowSpeed = 3.0f;     // m/s: below it the wheels throw nothing
constexpr float kMudPerSecond = 0.22f;  // caked on per second in water or deep mud

ParticleSystem* Emitter(Scene& scene, GameObject& parent, const char* name, ParticleSystem::Kind kind) {
  GameObject* g = scene.CreateObject(name, &parent);
  auto* p = g->AddComponent<ParticleSystem>(kind);
  // Nothing flows by itself; particles come only from the Emit calls in Update. World space leaves
  // them where they were thrown when the emitter is moved to the next wheel.
  p->emitting = false;
  p->worldSpace = true;
  return p;
}

float Share(const MaterialWeights& w, GroundMaterial m) { return w[static_cast<int>(m)]; }

// A unit disc on the ground (y up), dark in the middle and clear at the rim, for the decal pass.
Mesh ContactPatch() {
  Mesh m;
  constexpr int kRim = 20;
  // Vertex 0 is the centre, 1 to 20 the inner ring and 21 to 40 the rim; the index code below
  // relies on this order.
  m.positions.emplace_back(0.0f, 0.0f, 0.0f);
  m.colours.emplace_back(0.0f, 0.0f, 0.0f, 0.55f);
  for (int ring = 1; ring <= 2; ++ring)
    for (int i = 0; i < kRim; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kRim, r = ring == 1 ? 0.6f : 1.0f;
      m.positions.emplace_back(std::sin(a) * r, 0.0f, std::cos(a) * r);
      m.colours.emplace_back(0.0f, 0.0f, 0.0f, ring == 1 ? 0.4f : 0.0f);
    }
  m.normals.assign(m.positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
  for (std::uint32_t i = 0; i < kRim; ++i) {
    // Here a and b are neighbours on the inner ring, c and d the matching ones on the rim. The
    // modulo closes the circle: for i = 19, a = 20, b = 1, c = 40 and d = 21.
    const std::uint32_t a = 1 + i, b = 1 + (i + 1) % kRim, c = a + kRim, d = b + kRim;
    // Seen from above: centre, then round the way (sin, cos) turns, faces up.
    m.indices.insert(m.indices.end(), {0, a, b, a, c, d, a, d, b});
  }
  return m;
}

}  // namespace

void WheelEffects::Awake() {
  Scene& scene = gameObject().scene();
  GameObject* tracks = scene.CreateObject("TyreTracks", &gameObject());
  auto material = MakeMaterial("TyreTrack", {0.16f, 0.12f, 0.09f, 1.0f});
  material->decal = true;
  // The renderer shares this mesh, so later changes are made in place and announced with
  // MarkChanged.
  trackMesh_ = std::make_shared<Mesh>();
  auto* r = tracks->AddComponent<MeshRenderer>(trackMesh_, material);
  r->castShadows = false;
  mudSpray_ = Emitter(scene, gameObject(), "MudSpray", ParticleSystem::Kind::Mud);
  dust_ = Emitter(scene, gameObject(), "WheelDust", ParticleSystem::Kind::Dust);
  foam_ = Emitter(scene, gameObject(), "Wake", ParticleSystem::Kind::Foam);
  spray_ = Emitter(scene, gameObject(), "WakeSpray", ParticleSystem::Kind::WaterSpray);
  contactShadow_ = scene.CreateObject("ContactShadow", &gameObject());
  auto shade = MakeMaterial("ContactShadow");
  shade->decal = true;
  contactShadow_->AddComponent<MeshRenderer>(MeshBuilder::Share(ContactPatch()), shade)->castShadows = false;
  contactShadow_->SetActive(false);
}

void WheelEffects::PlaceContactShadow(GameObject& car, int grounded, const glm::vec3& centre, const glm::vec3& normal) {
  const bool show = grounded > 0 && QualitySettings::current().contactShadows;
  if (contactShadow_->activeSelf() != show) contactShadow_->SetActive(show);
  if (!show) return;
  // As long and wide as the vehicle's wheelbase and track, turned with it, lying on the ground.
  const glm::vec3 forward = car.transform().forward();
  const float heading = glm::degrees(std::atan2(forward.x, forward.z));
  const glm::vec3 up = glm::normalize(normal);
  const float pitch = -glm::degrees(std::asin(std::clamp(glm::dot(up, forward), -1.0f, 1.0f)));
  const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
  const float roll = glm::degrees(std::asin(std::clamp(glm::dot(up, right), -1.0f, 1.0f)));
  Transform& t = contactShadow_->transform();
  t.SetPosition(centre + up * 0.1f);  // over the track's ribbon too
  t.SetEulerAngles({pitch, heading, -roll});
  // With the default span of 1.6 by 2.6 m the patch reaches 1.2 m to each side and 1.82 m to front
  // and back, so its clear rim lies outside the wheels.
  t.localScale = {0.75f * span_.x, 1.0f, 0.7f * span_.y};  // half sizes: the patch is a unit disc
}

void WheelEffects::AddTrack(int wheel, const glm::vec3& point, const glm::vec3& side, float softness, float now) {
  // The modulo keeps any non-negative wheel index inside the eight slots; a ninth wheel would
  // share the first one's trail.
  Trail& trail = last_[static_cast<std::size_t>(wheel) % last_.size()];
  if (softness < 0.25f) {
    trail.open = false;
    return;
  }
  // The first soft contact only stores a starting point, so no strip is drawn across the gap since
  // the last trail.
  if (!trail.open) {
    trail = {true, point};
    return;
  }
  // The stored point stays put on this return, so short moves add up over several frames. At 0.1 m
  // per frame in a straight line, a piece appears about every fifth frame.
  if (glm::length(point - trail.point) < kMinStep) return;
  pieces_.push_back({trail.point, point, side, std::clamp(softness, 0.0f, 1.0f), now});
  // The marker tells AddNewTracks that this piece has no quad in the mesh yet.
  quads_.push_back(kNotDrawn);
  trail.point = point;
  const auto limit = static_cast<std::size_t>(std::max(QualitySettings::current().groundMarks, 0));
  while (pieces_.size() > limit) {
    // A piece dropped before it was ever drawn owns no quad, so there is nothing to hand on. With
    // a limit of 0 this happens to each new piece at once.
    if (quads_.front() != kNotDrawn) freeQuads_.push_back(quads_.front());
    pieces_.pop_front();
    quads_.pop_front();
  }
  tracksChanged_ = true;
}

namespace {

// Writes piece `p` as quad `quad` of the tracks' mesh, its faces up, faded for `now`.
void DrawPiece(Mesh& m, std::uint32_t quad, const WheelEffects::Piece& p, float now, float lifetime, float width) {
  // Opacity falls evenly with age: a piece of strength 0.5 that is 15 s old with a 30 s lifetime
  // gets 0.55 * 0.5 * 0.5, about 0.14.
  const float fade = 1.0f - std::clamp((now - p.born) / lifetime, 0.0f, 1.0f);
  const glm::vec4 colour(1.0f, 1.0f, 1.0f, 0.55f * p.strength * fade);
  const glm::vec3 half = p.side * (width * 0.5f), up(0.0f, kLift, 0.0f);
  const std::uint32_t first = quad * 4;
  // A new quad must be the next one after the end, because only one set of six indices is added
  // however far the arrays grow. A reused quad keeps its indices and gets only new vertices.
  if (m.positions.size() < first + 4) {
    m.positions.resize(first + 4);
    m.normals.resize(first + 4);
    m.colours.resize(first + 4);
    // Left and right at the start, then at the end: (from-left, to-left, to-right) faces up.
    m.indices.insert(m.indices.end(), {first, first + 2, first + 3, first, first + 3, first + 1});
  }
  const glm::vec3 corners[4] = {p.from - half, p.from + half, p.to - half, p.to + half};
  for (std::uint32_t k = 0; k < 4; ++k) {
    m.positions[first + k] = corners[k] + up;
    m.normals[first + k] = glm::vec3(0.0f, 1.0f, 0.0f);
    m.colours[first + k] = colour;
  }
}

}  // namespace

void WheelEffects::RebuildTracks(float now) {
  // Pieces are added in order of birth, so the oldest is in front and the search can stop at the
  // first one still alive.
  while (!pieces_.empty() && now - pieces_.front().born > trackLifetime) {
    pieces_.pop_front();
    quads_.pop_front();
  }
  Mesh& m = *trackMesh_;
  m.positions.clear();
  m.normals.clear();
  m.colours.clear();
  m.indices.clear();
  // All quads are numbered afresh from 0 below, so places freed earlier no longer mean anything.
  freeQuads_.clear();
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    quads_[i] = static_cast<std::uint32_t>(i);
    DrawPiece(m, quads_[i], pieces_[i], now, trackLifetime, trackWidth);
  }
  m.MarkChanged();
  trackPieces = static_cast<int>(pieces_.size());
  tracksChanged_ = false;
}

void WheelEffects::AddNewTracks(float now) {
  Mesh& m = *trackMesh_;
  // The new pieces are the last ones; the first drawn one before them ends the search.
  std::size_t i = pieces_.size();
  while (i > 0 && quads_[i - 1] == kNotDrawn) --i;
  for (; i < pieces_.size(); ++i) {
    // Places left by dropped pieces are taken first, so the mesh need not grow once the piece
    // limit is reached. Older pieces keep the fade of the last rebuild.
    std::uint32_t quad = static_cast<std::uint32_t>(m.positions.size() / 4);
    if (!freeQuads_.empty()) {
      quad = freeQuads_.back();
      freeQuads_.pop_back();
    }
    quads_[i] = quad;
    DrawPiece(m, quad, pieces_[i], now, trackLifetime, trackWidth);
  }
  // A place no new piece took draws nothing until the next rebuild: its corners fold into one.
  for (std::uint32_t quad : freeQuads_)
    for (std::uint32_t k = 1; k < 4; ++k) m.positions[quad * 4 + k] = m.positions[quad * 4];
  freeQuads_.clear();
  m.MarkChanged();
  trackPieces = static_cast<int>(pieces_.size());
  tracksChanged_ = false;
}

void WheelEffects::Update() {
  GameObject* car = vehicle ? vehicle.get() : nullptr;
  if (!car && GameManager::instance) car = GameManager::instance->ActiveVehicle.get();
  const float now = Time::time();
  const float dt = Time::deltaTime();
  if (car && car->activeInHierarchy() && dt > 0.0f) {
    auto* body = car->GetComponent<Rigidbody>();
    const glm::vec3 velocity = body ? body->velocity() : glm::vec3(0.0f);
    const float speed = glm::length(velocity);
    // At near standstill the velocity gives no usable direction, and dividing by its length could
    // divide by zero, so the vehicle's own backward direction is used.
    const glm::vec3 back = speed > 0.1f ? -velocity / speed : -car->transform().forward();
    bool wet = false;
    int index = 0, grounded = 0;
    glm::vec3 contactSum(0.0f), normalSum(0.0f);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (WheelCollider* wheel : wheels_.Of(*car)) {
      const int w = index++;
      // Measured in the vehicle's own space, so the span does not depend on its heading. This
      // comes before the ground test so that wheels in the air count too.
      const glm::vec3 local = car->transform().InverseTransformPoint(wheel->transform().position());
      lo = glm::min(lo, local);
      hi = glm::max(hi, local);
      WheelHit hit;
      if (!wheel->GetGroundHit(hit) || !hit.collider) {
        // Ends the trail, so a jump is not bridged by a strip from take-off to landing.
        BreakTrack(w);
        continue;
      }
      ++grounded;
      contactSum += hit.point;
      normalSum += hit.normal;
      GameObject& ground = hit.collider->gameObject();
      const auto* terrain = ground.GetComponent<Terrain>();
      const auto* materials = ground.GetComponent<GroundMaterials>();
      const glm::vec3 corner = ground.transform().position();
      // Ground without a terrain gets a level far below everything, so the water test fails there.
      const float waterY = terrain ? corner.y + terrain->waterLevel : -1e9f;
      const bool inWater = hit.point.y < waterY - 0.05f;
      const MaterialWeights kind =
          materials ? materials->At(hit.point.x - corner.x, hit.point.z - corner.z) : MaterialWeights{};
      const float softness = materials ? materials->Softness(hit.point.x - corner.x, hit.point.z - corner.z) : 0.0f;
      if (inWater) {
        BreakTrack(w);
      } else {
        AddTrack(w, hit.point, glm::normalize(hit.sidewaysDir), softness, now);
      }
      // Water dirties the vehicle even when it stands still, while mud needs more than half the
      // ground's share and wheels that turn it up.
      wet = wet || inWater || (Share(kind, GroundMaterial::Mud) > 0.5f && speed > kThrowSpeed);
      if (speed < kThrowSpeed) continue;
      // Thrown back and up off the tread, more the faster the wheel turns.
      const float pace = std::min(speed / 15.0f, 1.5f);
      const glm::vec3 from = inWater ? glm::vec3(hit.point.x, waterY + 0.05f, hit.point.z) : hit.point;
      auto emit = [&](ParticleSystem* p, int slot, float perSecond, glm::vec3 direction) {
        // Whole particles are emitted and the fraction is carried over, or low rates would round
        // down to nothing each frame. At 10 per second and 60 frames per second each call adds
        // about 0.17, so roughly every sixth call emits one. The wheels share a slot for each
        // emitter, so it fires at whichever wheel completes the count.
        float& carry = emitCarry_[slot];
        carry += perSecond * dt;
        const int count = static_cast<int>(carry);
        if (count <= 0) return;
        carry -= static_cast<float>(count);
        p->transform().SetPosition(from);
        p->transform().LookAt(from + direction);
        p->Emit(count);
      };
      // Dirt counts half as mud and fully as dry ground, and mudness then damps the dust. With
      // equal shares of mud and dirt, mudness is 0.75 and dryness 0.5, giving 21 clods but only 1
      // dust particle per second at pace 1.
      const float mudness = Share(kind, GroundMaterial::Mud) + 0.5f * Share(kind, GroundMaterial::Dirt);
      const float dryness =
          Share(kind, GroundMaterial::Dirt) + Share(kind, GroundMaterial::Gravel) + Share(kind, GroundMaterial::Sand);
      if (inWater) {
        emit(foam_, 0, 10.0f * pace, glm::vec3(0, 1, 0));
        if (speed > 6.0f) emit(spray_, 1, 30.0f * pace, back + glm::vec3(0, 1.2f, 0));
      } else {
        emit(mudSpray_, 2, 28.0f * pace * mudness, back + glm::vec3(0, 0.9f, 0));
        emit(dust_, 3, 8.0f * pace * dryness * (1.0f - mudness), back + glm::vec3(0, 0.4f, 0));
      }
    }
    // Applied once per frame however many wheels are wet, so a clean vehicle is fully caked after
    // about 4.5 s. Nothing in this update lowers the value again.
    if (wet) mud = std::min(1.0f, mud + kMudPerSecond * dt);
    ApplyMud(*car);
    // The minimums keep the patch from collapsing when the wheels lie close together or in one
    // line; with no wheels the previous span stays.
    if (index > 0) span_ = {std::max(hi.x - lo.x, 1.0f), std::max(hi.z - lo.z, 1.5f)};
    // The contact average is taken only when a wheel touches, which avoids dividing by zero. The
    // normals are passed as a plain sum because PlaceContactShadow normalizes them.
    PlaceContactShadow(*car, grounded, grounded ? contactSum / float(grounded) : glm::vec3(0.0f),
                       grounded ? normalSum : glm::vec3(0, 1, 0));
  } else if (contactShadow_->activeSelf()) {
    contactShadow_->SetActive(false);
  }
  // Outside the vehicle test, so old tracks go on fading when there is no active vehicle.
  if (now >= nextRebuild_) {
    RebuildTracks(now);
    nextRebuild_ = now + 0.5f;  // fading needs no more than this
  } else if (tracksChanged_) {
    AddNewTracks(now);
  }
}

void WheelEffects::ApplyMud(GameObject& car) {
  // The paint takes it on its lower half, the tyres all over.
  for (MeshRenderer* r : renderers_.Of(car)) {
    Material* m = r->material.get();
    // Glowing and see-through materials are left alone, whatever their name.
    if (!m || m->emissive || m->color.a < 0.999f) continue;
    if (m->name == "Paint") {
      m->dirt = mud;
      m->dirtHeight = 0.15f;
    } else if (m->name == "Wheel") {
      // Tyres dirty faster than paint: they reach full dirt at a mud value of about 0.71.
      m->dirt = std::min(1.0f, mud * 1.4f);
      m->dirtHeight = 0.6f;
    }
  }
}

void WheelEffects::Fields(FieldVisitor& v) {
  v.Field("vehicle", vehicle);
  v.Field("trackLifetime", trackLifetime);
  v.Field("trackWidth", trackWidth);
  v.Field("mud", mud);
  v.Field("trackPieces", trackPieces);
}

}  // namespace ml
