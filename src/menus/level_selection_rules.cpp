/*
 * Stateless level arithmetic: a level is clamped before the page division, so 0 gives page 0 and
 * 99 gives page 3.
 */
#include "menus/level_selection_rules.h"

#include <algorithm>

namespace ml::levelpick {

int ClampUnlocked(int stored) { return std::clamp(stored, 1, kLevelCount); }

int PageOfLevel(int level) {
  return std::clamp((std::clamp(level, 1, kLevelCount) - 1) / kLevelsPerPage, 0, kPageCount - 1);
}

bool IsOpen(int level, int unlocked) { return level >= 1 && level <= unlocked; }

}  // namespace ml::levelpick
