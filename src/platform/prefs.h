// Mudlark platform seam: the preference store.
//
// Everything that outlives a scene or a run of the game is a typed value under a string key:
// 32-bit int, 32-bit float or string. Game logic reads and writes through `Prefs()`; the engine
// keeps the values in `prefs.sqlite` in the data folder.
//
//   int cash = Prefs().GetInt("Earning");          // 0 when never written
//   Prefs().SetInt("Earning", cash + 150);          // committed before the call returns
//   Prefs().Flush();                                // also safe against a power cut
//
// A durable save: whatever the player earns, buys or sets (a level's pay-out and unlock, a
// purchase, a reward, the accepted privacy notice, a settings save) ends with Flush() right after
// its last write, before the game goes on. The writes of that moment then survive a power cut
// together. Every other write stays cheap (no sync) and survives the process being killed.
//
// The contract every caller relies on:
//  - A key is read with the type it was written with. A key that was never written reads as the
//    caller's default (0, 0.0f or "" when none is given). A key read with ANOTHER type than it was
//    last written with also reads as the caller's default: a stored float is never reinterpreted
//    as an int, nor an int turned into text. Writing a key with a new type replaces its type.
//  - A write is visible to every later read at once, from any scene.
//  - A write is committed to disk before Set* returns, so it survives the process being killed
//    right after. Flush() additionally makes everything written so far survive a power loss.
//  - Reads never touch the disk (values are cached in memory), so reading in Update is fine.
//  - If the data folder cannot be written, values still work for this run (in memory) and the
//    player is told once that progress will not be saved.
//  - A write that fails on the way to disk (a full disk, an I/O error) keeps its value for this
//    run and is written again with the next write or flush, together with everything else that
//    waits, in one commit: the disk only ever holds a state the game really had. The player is
//    told when saving starts to fail, again at each flush that fails, and once when it works.
// Safe to call from any thread; callbacks that arrive on other threads may write directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ml {

enum class PrefType { Int, Float, String };

// "int", "float" or "string".
const char* PrefTypeName(PrefType type);

// One stored value, as listed by Entries(). Only the member of `type` is meaningful.
struct PrefEntry {
  std::string key;
  PrefType type = PrefType::Int;
  std::int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;

  // `Earning (int) = 2150`, `MusicChange (float) = 0.5`, `GameOver (string) = "Crash"`.
  // Strings are quoted, with `"` and `\` escaped by a backslash.
  std::string Describe() const;
};

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;

  // Whether the key has been written (with any type).
  virtual bool HasKey(std::string_view key) const = 0;
  // The type the key was last written with; nullopt when never written.
  virtual std::optional<PrefType> TypeOf(std::string_view key) const = 0;
  // Makes every write so far durable against a power loss: two syncs, a few milliseconds on a
  // phone's flash. Called once at the end of each durable save (see above) and at exit.
  virtual void Flush() = 0;
  // Every stored value, sorted by key (for `print prefs` and the inspector).
  virtual std::vector<PrefEntry> Entries() const = 0;
};

// The store of this process. Before the engine opens the one in the data folder this is an
// in-memory store, so code and tests that never set one up still work. Do not keep the reference
// across a store change (only start-up and tests change it).
PreferenceStore& Prefs();

}  // namespace ml
