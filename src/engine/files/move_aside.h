// Keeping a damaged data file instead of deleting it: the preference store and the local
// services move a file they cannot read aside and start a new one, so nothing the player had is
// destroyed and a new file can start.
#pragma once

#include <filesystem>
#include <string>

namespace ml {

// Renames `file` to `file`.corrupt-YYYYMMDD-HHMMSS (with -2, -3 ... if that name is taken), with
// its SQLite journal; the journal's index, a cache rebuilt on open, is removed. False when the
// file could not be moved. `movedTo` gets the new file name (without the folder).
bool MoveAsideDamaged(const std::filesystem::path& file, std::string& movedTo);

}  // namespace ml
