#include "core/player_name.h"

#include <cstdint>
#include <optional>

namespace ml::names {

namespace {

// Decodes one well-formed UTF-8 character at `i`; nullopt (and `i` past one byte) when the bytes
// there are not one.
std::optional<std::uint32_t> Decode(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > s.size()) {
    ++i;
    return std::nullopt;
  }
  std::uint32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return std::nullopt;
  }
  i += length;
  return cp;
}

bool IsControl(std::uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Blanks a name may not start or end with: the space, the no-break space and the ideographic space.
bool IsBlank(std::uint32_t cp) { return cp == 0x20 || cp == 0xA0 || cp == 0x3000; }

// Byte length of the blanks at the start of `s` (valid UTF-8).
std::size_t LeadingBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t next = i;
    auto cp = Decode(s, next);
    if (!cp || !IsBlank(*cp)) break;
    i = next;
  }
  return i;
}

// Byte length of `s` without its trailing blanks (valid UTF-8).
std::size_t WithoutTrailingBlanks(std::string_view s) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < s.size();) {
    auto cp = Decode(s, i);
    if (cp && !IsBlank(*cp)) end = i;
  }
  return end;
}

}  // namespace

std::string CleanText(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t start = i;
    auto cp = Decode(raw, i);
    if (cp && !IsControl(*cp)) out.append(raw.substr(start, i - start));
  }
  return out;
}

std::string CleanPlayerName(std::string_view raw) {
  std::string clean = CleanText(raw);
  std::string_view name = clean;
  name.remove_prefix(LeadingBlanks(name));
  std::size_t cut = 0, characters = 0;
  while (cut < name.size() && characters < kMaxPlayerNameCharacters) {
    Decode(name, cut);
    ++characters;
  }
  name = name.substr(0, cut);
  return std::string(name.substr(0, WithoutTrailingBlanks(name)));
}

}  // namespace ml::names
