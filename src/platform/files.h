// Mudlark platform seam: files in the app's persistent data folder.
//
// Caches that outlive a run (downloaded descriptors, icons, videos) live as plain files directly
// in PersistentDataPath(). Paths are UTF-8 strings.
//
//   std::string path = Files::Combine(Files::PersistentDataPath(), "MoreAppIcon_" + i + ".png");
//   Files::WriteAllBytes(path, request->bytes());
//
// Writes replace the whole file through a temporary file and a rename, so a crash or a kill
// never leaves half a file: a reader sees the old content or the new one.
// Combine refuses a name that could leave the folder (see IsSafeFileName): it returns "" and
// logs an error, and every read or write of "" fails. Names built from downloaded text are
// therefore safe to pass through Combine.
// Failures never throw: they return false / nullopt and log a warning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ml::Files {

// The data folder (exists once the engine has started). Preferences and caches live here.
std::string PersistentDataPath();

// True for a plain file name: not empty, not "." or "..", no '/', '\\' or NUL character.
bool IsSafeFileName(std::string_view name);
// `folder` + "/" + `name`; "" (and an error in the log) when `name` is not a safe file name.
std::string Combine(std::string_view folder, std::string_view name);

bool Exists(const std::string& path);  // a regular file exists there

std::optional<std::string> ReadAllText(const std::string& path);
std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path);

// Replace the whole file atomically. True when the new content is in place.
bool WriteAllText(const std::string& path, std::string_view text);
bool WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Removes the file. True when it is gone afterwards (also when it never existed).
bool Delete(const std::string& path);

}  // namespace ml::Files
