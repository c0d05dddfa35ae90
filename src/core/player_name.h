// The player's display name as the game keeps it: one line of readable text, whatever was typed
// or found in the preference store. Used when a name is confirmed and whenever one is shown, so a
// stored name of 200 characters, control characters or broken bytes never reaches a label.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ml::names {

// Longest name kept, in characters (Unicode code points), not bytes.
inline constexpr std::size_t kMaxPlayerNameCharacters = 16;

// `raw` as valid UTF-8 without control characters: broken byte sequences, overlong forms,
// surrogates and C0/C1 controls (tabs and line breaks included) are dropped.
std::string CleanText(std::string_view raw);

// The name to keep: CleanText, blanks at both ends trimmed, then cut to the first
// kMaxPlayerNameCharacters characters (and trimmed again, so a cut never ends on a blank).
std::string CleanPlayerName(std::string_view raw);

}  // namespace ml::names
