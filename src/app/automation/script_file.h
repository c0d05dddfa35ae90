// Reading an automation script from a file, line by line, with limits: a script is a few
// kilobytes of commands, so anything far larger (a device, a pipe, a log passed by mistake) is a
// usage error before it can take the memory of the machine.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "app/automation/script.h"

namespace ml::automation {

inline constexpr std::size_t kMaxScriptBytes = 1024 * 1024;  // the whole file
inline constexpr std::size_t kMaxScriptLineBytes = 4096;     // one line, without its newline

// Reads and parses `path`. The error names the line (0 when the file as a whole is refused).
std::optional<ParseError> ReadScriptFile(const std::string& path, Script& out);
// The same from an open stream; `name` is what errors call it.
std::optional<ParseError> ReadScript(std::FILE* file, const std::string& name, Script& out);

}  // namespace ml::automation
