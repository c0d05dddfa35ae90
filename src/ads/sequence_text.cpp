/*
 * Cuts a text at its commas and turns a piece into a range-checked 32-bit integer, reporting a
 * malformed piece as nullopt.
 */
#include "ads/sequence_text.h"

#include <charconv>
#include <cstdint>

namespace ml {

std::vector<std::string> SplitAtCommas(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    // After a trailing comma `start` equals the text's size, which substr accepts, so "1," gives
    // "1" and "".
    pieces.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return pieces;
    start = comma + 1;
  }
}

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::optional<int> ParseDecimalInt32(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars accepts a minus sign itself, so requiring a digit here is what rejects "--5" and
  // "+-5".
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // Sixty-four bits hold 2147483648, so "-2147483648" passes after negation while the same digits
  // without the minus fail the range test.
  std::int64_t magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace ml
