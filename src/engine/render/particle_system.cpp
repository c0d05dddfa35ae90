// Particle simulation on game time. Kept simple on purpose: straight-line motion with gravity and
// a little drag, growing and fading over life. The renderer draws the live list as soft sprites.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render.h"
#include "platform/time.h"

namespace ml {
namespace {

// Multiplied by the system's gravity field, so 1 falls at the full rate, 0 floats and a negative
// value rises.
constexpr float kGravity = 9.81f;
constexpr float kDrag = 0.6f;  // share of speed lost per second

// Advances the caller's seed, with unsigned wrap-around, and returns a value from 0 up to but not
// including 1. Only the top 24 bits are used because a float holds them exactly; a full 32-bit
// value could round up to 1.
float Random01(unsigned& seed) {
  seed = seed * 1664525u + 1013904223u;
  return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
}

}  // namespace

// Overwrites the look and emission fields but leaves emitting, maxParticles and worldSpace alone.
// Live particles keep their colour, size and lifetime, yet follow the new gravity, which Update
// reads from the system.
void ParticleSystem::ApplyKind(Kind k) {
  kind = k;
  switch (k) {
    case Kind::WaterSpray:
      color = {0.82f, 0.90f, 0.96f, 0.75f};
      rate = 70;
      burst = 0;
      startSpeed = 4.5f;
      spreadDegrees = 18;
      startSize = 0.14f;
      endSizeFactor = 3.0f;
      lifetime = 0.9f;
      gravity = 1.0f;
      break;
    case Kind::Splash:
      color = {0.85f, 0.92f, 0.98f, 0.85f};
      rate = 0;
      burst = 90;
      startSpeed = 6.0f;
      spreadDegrees = 45;
      startSize = 0.3f;
      endSizeFactor = 2.5f;
      lifetime = 1.3f;
      gravity = 1.0f;
      break;
    case Kind::Sparkle:
      color = {1.0f, 0.84f, 0.30f, 1.0f};
      rate = 20;
      burst = 70;
      startSpeed = 3.0f;
      spreadDegrees = 180;
      startSize = 0.16f;
      endSizeFactor = 0.3f;
      lifetime = 1.6f;
      gravity = -0.05f;
      break;
    case Kind::Dust:
      color = {0.58f, 0.48f, 0.34f, 0.55f};
      rate = 28;
      burst = 0;
      startSpeed = 1.2f;
      spreadDegrees = 40;
      startSize = 0.45f;
      endSizeFactor = 4.0f;
      lifetime = 1.8f;
      gravity = -0.03f;
      break;
    case Kind::Smoke:
      color = {0.45f, 0.45f, 0.47f, 0.5f};
      rate = 15;
      burst = 0;
      startSpeed = 0.8f;
      spreadDegrees = 15;
      startSize = 0.35f;
      endSizeFactor = 5.0f;
      lifetime = 2.5f;
      gravity = -0.08f;
      break;
    case Kind::Mud:
      // Wet clods flung off the tread: small, dark, falling fast.
      color = {0.24f, 0.17f, 0.11f, 0.95f};
      rate = 40;
      burst = 0;
      startSpeed = 3.5f;
      spreadDegrees = 30;
      startSize = 0.1f;
      endSizeFactor = 1.3f;
      lifetime = 0.8f;
      gravity = 1.0f;
      break;
    case Kind::Foam:
      // Froth left on the water behind a wheel: it spreads and thins where it was left.
      color = {0.93f, 0.96f, 0.97f, 0.6f};
      rate = 25;
      burst = 0;
      startSpeed = 0.2f;
      spreadDegrees = 80;
      startSize = 0.5f;
      endSizeFactor = 4.0f;
      lifetime = 2.8f;
      gravity = 0.0f;
      break;
  }
}

// The quality level's share scales the limit: 200 particles at 0.35 become 70. The result is at
// least 1, even when maxParticles is zero or negative.
int ParticleSystem::particleBudget() const {
  float share = QualitySettings::current().particleShare;
  return std::max(1, static_cast<int>(std::lround(std::max(maxParticles, 0) * share)));
}

// A kind with rate 0, such as Splash, gives its burst and leaves emitting off. Each further call
// adds another burst, within the budget.
void ParticleSystem::Play() {
  emitting = rate > 0.0f;
  Emit(burst);
}

// Live particles finish their lives; Clear removes them at once but doesn't stop emission.
void ParticleSystem::Stop() { emitting = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) { Spawn(count); }

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Spawn(int count) {
  int budget = particleBudget();
  // With a budget of 70 and 60 alive, a burst of 90 adds 10. If the budget has dropped below the
  // live count, nothing is added and nothing is removed.
  count = std::min(count, budget - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  Transform& t = transform();
  glm::vec3 origin = t.position();
  glm::quat rot = t.rotation();
  float spread = glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f));
  for (int i = 0; i < count; ++i) {
    // A direction inside the cone: uniform over the cap's solid angle.
    float cosMax = std::cos(spread);
    // The cone's axis is local +z, which rot turns into the world. A spread of 60 degrees makes
    // cosMax 0.5, so z lies between 0.5 and 1; 180 degrees makes it -1, the whole sphere.
    float z = 1.0f - Random01(seed_) * (1.0f - cosMax);
    // Rounding could push the difference just below zero, and its root would be NaN.
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    float phi = 6.2831853f * Random01(seed_);
    glm::vec3 dir = rot * glm::vec3(r * std::cos(phi), r * std::sin(phi), z);
    Particle p;
    p.position = origin;
    float speed = startSpeed * (0.7f + 0.6f * Random01(seed_));
    p.velocity = dir * speed;
    p.colour = color;
    p.size = startSize * (0.8f + 0.4f * Random01(seed_));
    // The floor gives even a zero or negative lifetime field a brief particle.
    p.lifetime = std::max(0.05f, lifetime * (0.75f + 0.5f * Random01(seed_)));
    particles_.push_back(p);
  }
}

// Expired particles go before new ones spawn, which frees their budget in the same frame. New ones
// first move in the next update.
void ParticleSystem::Update() {
  float dt = Time::deltaTime();
  glm::vec3 here = transform().position();
  // Particles that aren't in world space follow the emitter's movement but not its rotation. The
  // first update has no earlier position to compare with, so it shifts nothing.
  if (!worldSpace && hasLastPosition_) {
    glm::vec3 moved = here - lastEmitterPosition_;
    for (Particle& p : particles_) p.position += moved;
  }
  lastEmitterPosition_ = here;
  hasLastPosition_ = true;

  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * kGravity * dt;
    // Without the floor, a step longer than about 1.67 seconds would reverse the velocity.
    p.velocity *= std::max(0.0f, 1.0f - kDrag * dt);
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting && rate > 0.0f) {
    // Carries the fraction between frames: 70 per second at 0.01 s adds 0.7, so the first frame
    // spawns none and the second reaches 1.4, spawns one and keeps 0.4. Particles refused by the
    // budget are not carried over.
    spawnCarry_ += rate * dt;
    int whole = static_cast<int>(spawnCarry_);
    spawnCarry_ -= static_cast<float>(whole);
    Spawn(whole);
  }
}

void ParticleSystem::Fields(FieldVisitor& v) {
  Kind before = kind;
  v.Field("kind", kind, kKindNames);
  // Applied before the other fields are visited, so values a visitor writes afterwards override
  // the preset's.
  if (kind != before) ApplyKind(kind);
  v.Field("emitting", emitting);
  v.Field("playOnAwake", playOnAwake);
  v.Field("rate", rate);
  v.Field("burst", burst);
  v.Field("maxParticles", maxParticles);
  v.Field("color", color);
  v.Field("startSpeed", startSpeed);
  v.Field("spreadDegrees", spreadDegrees);
  v.Field("startSize", startSize);
  v.Field("endSizeFactor", endSizeFactor);
  v.Field("lifetime", lifetime);
  v.Field("gravity", gravity);
  v.Field("worldSpace", worldSpace);
}

}  // namespace ml
