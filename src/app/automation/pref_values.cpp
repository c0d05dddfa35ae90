/*
 * Turns script text into typed preference values, moves them to and from the preference store, and
 * compares and prints them. The kind chosen while parsing decides which member of PrefValue counts
 * in the other functions, and the other members keep their defaults.
 */
#include "app/automation/pref_values.h"

#include <charconv>
#include <cmath>

#include "app/automation/addresses.h"

namespace ml::automation {

namespace {
// "12" passes; "12.5" stops the parse at the point and does not, so an unknown key with that text
// becomes a float.
bool LooksInt(const std::string& t) {
  long long v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}
}  // namespace

bool ParsePrefValue(const std::string& key, const std::string& text, bool quoted, PrefValue& out, std::string& error) {
  auto known = keys::KindOf(key);
  // A known key's kind wins over the way the literal is written: 3 for a float key is stored as
  // 3.0, and an unquoted word for a string key stays a string.
  keys::PrefKind kind = known            ? *known
                        : quoted         ? keys::PrefKind::String
                        : LooksInt(text) ? keys::PrefKind::Int
                                         : keys::PrefKind::Float;
  out = PrefValue{};
  out.kind = kind;
  switch (kind) {
    case keys::PrefKind::String: out.s = text; return true;
    case keys::PrefKind::Int: {
      long long v = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      // Parsed as 64 bits first, so that 2147483648 is read in full and then refused by the range
      // test. Quoted text is refused for a number key even when it holds digits.
      if (quoted || text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < INT32_MIN ||
          v > INT32_MAX) {
        error = key + " is an int key: '" + text + "' is not a 32-bit whole number";
        return false;
      }
      out.i = static_cast<int>(v);
      return true;
    }
    case keys::PrefKind::Float: {
      double v = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      if (quoted || text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) {
        error = key + " is a float key: '" + text + "' is not a number";
        return false;
      }
      out.f = static_cast<float>(v);
      return true;
    }
  }
  return false;
}

PrefValue ReadPref(const std::string& key, keys::PrefKind kind) {
  PrefValue v;
  v.kind = kind;
  switch (kind) {
    case keys::PrefKind::Int: v.i = Prefs().GetInt(key); break;
    case keys::PrefKind::Float: v.f = Prefs().GetFloat(key); break;
    case keys::PrefKind::String: v.s = Prefs().GetString(key); break;
  }
  return v;
}

void WritePref(const std::string& key, const PrefValue& v) {
  switch (v.kind) {
    case keys::PrefKind::Int: Prefs().SetInt(key, v.i); break;
    case keys::PrefKind::Float: Prefs().SetFloat(key, v.f); break;
    case keys::PrefKind::String: Prefs().SetString(key, v.s); break;
  }
}

bool PrefValuesEqual(const PrefValue& a, const PrefValue& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case keys::PrefKind::Int: return a.i == b.i;
    // The tolerance grows with the size of a: 0.00001 up to 1, and 0.002 for 200. ExpectPref
    // passes the wanted value as a.
    case keys::PrefKind::Float: return std::abs(a.f - b.f) <= 1e-5f * std::max(1.0f, std::abs(a.f));
    case keys::PrefKind::String: return a.s == b.s;
  }
  return false;
}

std::string FormatPrefValue(const PrefValue& v) {
  switch (v.kind) {
    case keys::PrefKind::Int: return std::to_string(v.i);
    case keys::PrefKind::Float: return FormatFloat(v.f);
    case keys::PrefKind::String: return "\"" + v.s + "\"";
  }
  return "";
}

}  // namespace ml::automation
