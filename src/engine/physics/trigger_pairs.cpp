/*
 * Merges each step's sorted pairs with those kept from the previous call to make the events, then
 * keeps the new list.
 */
#include "engine/physics/trigger_pairs.h"

#include <algorithm>

namespace ml {

TriggerPairs::Pair TriggerPairs::Pair::Make(Side x, Side y) {
  // Ordering by id makes (x, y) and (y, x) one pair.
  if (y.id < x.id) std::swap(x, y);
  return {std::move(x), std::move(y)};
}

std::vector<TriggerPairs::Event> TriggerPairs::Update(std::vector<Pair> current) {
  std::sort(current.begin(), current.end());
  current.erase(std::unique(current.begin(), current.end(), [](const Pair& l, const Pair& r) { return l.SameAs(r); }),
                current.end());

  std::vector<Event> events;
  // Both lists are sorted: one merge finds what ended and what began.
  std::vector<const Pair*> began;
  std::size_t i = 0, j = 0;
  while (i < active_.size() || j < current.size()) {
    if (j == current.size() || (i < active_.size() && active_[i] < current[j])) {
      events.push_back({Kind::Exit, active_[i++]});
    } else if (i == active_.size() || current[j] < active_[i]) {
      // Held back so that exits come first; the pointers hold because current stays unchanged
      // until it is moved below.
      began.push_back(&current[j++]);
    } else {
      ++i;
      ++j;
    }
  }
  for (const Pair* p : began) events.push_back({Kind::Enter, *p});
  // New pairs stay too: active A, B and current B, C give Exit A, Enter C, Stay B, Stay C.
  for (const Pair& p : current) events.push_back({Kind::Stay, p});
  active_ = std::move(current);
  return events;
}

}  // namespace ml
