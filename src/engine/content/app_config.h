// Engine side of the app's configuration: `--config FILE` lays a TOML file of the same tables
// and keys over content/app.toml (a local server's addresses for a demo, a tester's ids).
#pragma once

#include <string>

namespace ml {

// Reads `file` and makes AppConfig() content/app.toml with the file's values in place of its
// own. Every key of the file must be one that content/app.toml has, with a value of the same kind
// (a table for a table, text for text, a whole number for a whole number, a list for a list):
// otherwise nothing changes and `error` names the file and the key. Call before anything reads
// AppConfig().
bool OverrideAppConfig(const std::string& file, std::string& error);

}  // namespace ml
