/*
 * Reads a number or a bracketed vector into its parts and measures the distance between two such
 * values.
 */
#include "app/automation/near_values.h"

#include <charconv>
#include <cmath>

namespace ml::automation {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Leftover characters, infinities and NaN give nothing, so a distance is never computed from them.
std::optional<double> ReadNumber(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return std::nullopt;
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::vector<double>> ReadNearValue(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  if (text.front() != '(') {
    auto v = ReadNumber(text);
    if (!v) return std::nullopt;
    return std::vector<double>{*v};
  }
  // A lone "(" ends here too, which keeps the size minus 2 below from wrapping around.
  if (text.back() != ')') return std::nullopt;
  std::string_view inside = text.substr(1, text.size() - 2);
  std::vector<double> parts;
  for (;;) {
    const std::size_t comma = inside.find(',');
    // With no comma left, substr takes the rest as the last part. "(1,)" leaves an empty last part
    // and is refused.
    auto v = ReadNumber(inside.substr(0, comma));
    if (!v) return std::nullopt;
    parts.push_back(*v);
    if (comma == std::string_view::npos) break;
    inside.remove_prefix(comma + 1);
  }
  // "(5)" is refused: a single number is written without brackets.
  if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
  return parts;
}

// (0, 0) and (3, 4) give 5; for single numbers this is the absolute difference.
double NearDistance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum);
}

}  // namespace ml::automation
