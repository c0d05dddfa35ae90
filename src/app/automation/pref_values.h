// Typed preference values as the automation writes and compares them.
#pragma once

#include <string>

#include "core/pref_keys.h"
#include "platform/prefs.h"

namespace ml::automation {

struct PrefValue {
  keys::PrefKind kind = keys::PrefKind::Int;
  int i = 0;
  float f = 0.0f;
  std::string s;
};

// Reads `text` as a value for `key`: typed by the key's type in the key table; keys the game does
// not know are typed by the literal (quoted: string, with a point: float, else int).
bool ParsePrefValue(const std::string& key, const std::string& text, bool quoted, PrefValue& out, std::string& error);
PrefValue ReadPref(const std::string& key, keys::PrefKind kind);
void WritePref(const std::string& key, const PrefValue& v);
bool PrefValuesEqual(const PrefValue& a, const PrefValue& b);
std::string FormatPrefValue(const PrefValue& v);

}  // namespace ml::automation
