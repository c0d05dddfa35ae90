// Trigger overlap bookkeeping: from the set of overlapping (trigger, collider) pairs of each step
// it makes the Enter / Stay / Exit events, in a fixed order. Engine-internal, no Bullet here.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

namespace ml {

class Collider;

struct ColliderId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  auto operator<=>(const ColliderId&) const = default;
};

class TriggerPairs {
 public:
  struct Side {
    Collider* collider = nullptr;
    std::shared_ptr<bool> life;  // false once the collider's memory is gone
    ColliderId id;
  };
  struct Pair {
    Side a, b;  // normalised so that a.id < b.id
    static Pair Make(Side x, Side y);
    bool SameAs(const Pair& o) const { return a.id == o.a.id && b.id == o.b.id; }
    bool operator<(const Pair& o) const { return a.id != o.a.id ? a.id < o.a.id : b.id < o.b.id; }
  };
  enum class Kind { Enter, Stay, Exit };
  struct Event {
    Kind kind;
    Pair pair;
  };

  // Takes the pairs overlapping in this step (any order, duplicates allowed) and returns this
  // step's events: every Exit (pairs that ended), then every Enter (new pairs), then a Stay for
  // every current pair; each group in pair order.
  std::vector<Event> Update(std::vector<Pair> current);
  // Forgets everything without events (the world is going away).
  void Clear() { active_.clear(); }
  std::size_t activeCount() const { return active_.size(); }

 private:
  std::vector<Pair> active_;  // sorted, unique
};

}  // namespace ml
