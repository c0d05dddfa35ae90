// Engine side of the preference store: opening the store in the data folder, and stores for tests.
#pragma once

#include <memory>
#include <string>

#include "platform/prefs.h"

namespace ml {

// How OpenPreferenceStore found the data folder.
enum class PrefsOpenResult {
  Opened,        // prefs.sqlite opened (or created)
  Recovered,     // an unreadable prefs.sqlite was moved aside; starting on defaults
  InMemoryOnly,  // the folder cannot be written; values last only for this run
};

// Opens (creating if needed) `dataDir`/prefs.sqlite and makes it the store of this process,
// returned by Prefs() from now on. Never fails: a corrupt, truncated or foreign file is renamed to
// prefs.sqlite.corrupt-YYYYMMDD-HHMMSS and a new one is started (one warning in the log); an
// unwritable folder gives an in-memory store (one warning, and a toast for the player).
PrefsOpenResult OpenPreferenceStore(const std::string& dataDir);

// Makes a fresh, empty in-memory store the store of this process (tests).
void UseInMemoryPreferenceStore();

// Opens a store on `dataDir`/prefs.sqlite without installing it (tests, tools). Same recovery
// rules as OpenPreferenceStore; `result`, if given, says which one applied.
std::unique_ptr<PreferenceStore> OpenSqlitePreferenceStore(const std::string& dataDir,
                                                           PrefsOpenResult* result = nullptr);
std::unique_ptr<PreferenceStore> MakeInMemoryPreferenceStore();

// The file name inside the data folder.
inline constexpr const char* kPrefsFileName = "prefs.sqlite";

}  // namespace ml
