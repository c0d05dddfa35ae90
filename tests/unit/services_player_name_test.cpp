// The player's name as the game keeps it: whatever was typed or stored, one clean line of at most
// sixteen characters.
#include <gtest/gtest.h>

#include <string>

#include "core/player_name.h"

namespace ml {
namespace {

struct NameCase {
  const char* what;
  std::string raw;
  std::string kept;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(PlayerName, IsTrimmedCleanedAndCappedInCharacters) {
  const std::string e = "\xC3\xA9";             // two bytes, one character
  const std::string tyre = "\xF0\x9F\x9B\x9E";  // U+1F6DE: four bytes, one character
  const std::vector<NameCase> cases = {
      {"a plain name", "Mia", "Mia"},
      {"blanks at the ends", "  Mia Stone \xC2\xA0", "Mia Stone"},
      {"200 characters", std::string(200, 'x'), std::string(16, 'x')},
      {"two-byte characters count once", Repeat(e, 20), Repeat(e, 16)},
      {"emoji are characters", Repeat(tyre, 20), Repeat(tyre, 16)},
      {"control characters", "Mi\ta\n\r\x1B[31m\x7F!", "Mia[31m!"},
      {"C1 controls",
       "Mi\xC2\x85"
       "a",
       "Mia"},
      {"a lone continuation byte",
       "Mi\x80"
       "a",
       "Mia"},
      {"a cut-off sequence at the end", "Mia\xE2\x82", "Mia"},
      {"an overlong form", "M\xC0\xAFia", "Mia"},
      {"a surrogate",
       "Mi\xED\xA0\x80"
       "a",
       "Mia"},
      {"beyond U+10FFFF",
       "Mi\xF4\x90\x80\x80"
       "a",
       "Mia"},
      {"only blanks and controls", " \t\n \xC2\xA0 ", ""},
      {"a cut that would end on a blank", "123456789012345 tail", "123456789012345"},
      {"blanks inside stay", "Big   Wheels", "Big   Wheels"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(names::CleanPlayerName(c.raw), c.kept) << c.what;
  }
}

}  // namespace
}  // namespace ml
