// Engine side of the files facility: where the data folder and the content folder are.
#pragma once

#include <string>

namespace ml {

// The data folder for this run (from `--data-dir`); created if missing. Returns false when it
// could not be created; the path is used anyway. Nothing is logged: the preference store, opened
// next on the same folder, gives the one warning and the toast.
bool SetPersistentDataPath(const std::string& dir);
// $XDG_DATA_HOME/mudlark, or ~/.local/share/mudlark when XDG_DATA_HOME is unset or relative.
std::string DefaultDataDir();

// The folder of the game's content files: $MUDLARK_CONTENT_DIR if set, else the first of
// <exe dir>/../share/mudlark/content (installed), <exe dir>/../content (a build tree in the
// sources) and <exe dir>/content that exists, else the source tree's content/ folder.
std::string ContentDir();
// Forces ContentDir() (tests); "" returns to the lookup above.
void SetContentDir(const std::string& dir);

}  // namespace ml
