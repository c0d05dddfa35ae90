// The level selection's rules: which levels are open and which page shows first.
#pragma once

namespace ml::levelpick {

inline constexpr int kLevelCount = 15;
inline constexpr int kLevelsPerPage = 4;
inline constexpr int kPageCount = 4;

// "UnlockedLevel" as the screen stores it back: 0 (and anything below) becomes 1, above 15 becomes
// 15. Negative values come only from a damaged store; they are treated like a new player's 0.
int ClampUnlocked(int stored);
// The page (0-based) that holds `level` (1-based): 1..4 -> 0, 5..8 -> 1, 9..12 -> 2, 13..15 -> 3.
int PageOfLevel(int level);
bool IsOpen(int level, int unlocked);

}  // namespace ml::levelpick
