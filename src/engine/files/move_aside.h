// Keeping a damaged data file instead of deleting it: the preference store and the local
// services move a file they cannot read aside and start a new one, so nothing the player had is
// destroyed.
#pragma once

#include <filesystem>
#include <string>

namespace ml {

// Renames `file` to `file`.corrupt-YYYYMMDD-HHMMSS (with -2, -3 ... if that name is taken),
// together with its SQLite journal, which belongs to it. The journal goes first: a kill between
// the two renames then leaves a file without its journal, never a journal that a new file beside
// it would take for its own. The journal's index, a cache rebuilt on open, is removed. False when
// nothing could be moved; `movedTo` names what was kept (file names, without the folder).
bool MoveAsideDamaged(const std::filesystem::path& file, std::string& movedTo);

}  // namespace ml
