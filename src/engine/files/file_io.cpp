// Whole-file reads and atomic whole-file writes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/files.h"
#include "platform/log.h"

namespace ml::Files {

namespace fs = std::filesystem;

// Both separators are refused on every platform, and so is an embedded NUL, since c_str() would
// end the path there at the system call. Only the exact names "." and ".." are refused: "..a"
// passes.
bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

// A refused name gives "", which Exists, Delete and both writers turn down in their own right, so
// a caller that passes the result straight on touches no file. An empty folder gives the bare
// name, relative to the working directory.
std::string Combine(std::string_view folder, std::string_view name) {
  if (!IsSafeFileName(name)) {
    std::string shown;
    for (char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    Log::Error("Files: refused the file name \"" + shown + "\" (it could leave the folder)");
    return "";
  }
  std::string out(folder);
  if (!out.empty() && out.back() != '/') out += '/';
  out.append(name);
  return out;
}

bool Exists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

namespace {
template <class Container>
std::optional<Container> ReadWhole(const std::string& path) {
  if (!Exists(path)) return std::nullopt;  // also keeps folders out
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Container out;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    // A file that shrank after its size was taken gives nullopt, not a part of its content.
    if (in.gcount() != size) return std::nullopt;
  }
  return out;
}

bool WriteFully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    // One write may take fewer bytes than asked: of 10 bytes, a return of 4 moves data on by 4 and
    // leaves 6 for the next round.
    if (n < 0) {
      // A signal came before any byte was written, so the same range is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The process id keeps two processes apart and the atomic counter two threads. The name extends
// the target's own path, so the later rename stays within one folder.
std::string TempName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Writes a temporary file beside the target, syncs it and renames it over the target: readers
// and a crash see either the whole old file or the whole new one.
bool WriteAtomically(const std::string& path, const char* data, std::size_t size) {
  if (path.empty()) {
    Log::Warning("Files: write to an empty path refused");
    return false;
  }
  std::string temp = TempName(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Warning("Files: cannot write " + path + " (" + std::strerror(errno) + ")");
    return false;
  }
  // The sync has to come before the rename; otherwise a crash could leave the new name on disk
  // without its data. errno is kept because close and unlink may change it.
  bool ok = WriteFully(fd, data, size) && ::fsync(fd) == 0;
  int savedErrno = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Log::Warning("Files: cannot write " + path + " (" + std::strerror(savedErrno) + ")");
  }
  return ok;
}
}  // namespace

std::optional<std::string> ReadAllText(const std::string& path) { return ReadWhole<std::string>(path); }

std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path) {
  return ReadWhole<std::vector<std::uint8_t>>(path);
}

bool WriteAllText(const std::string& path, std::string_view text) {
  return WriteAtomically(path, text.data(), text.size());
}

bool WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return WriteAtomically(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// True means that no file is left at the path, so deleting a missing one succeeds too.
bool Delete(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  // fs::remove would also take an empty folder, hence this check first.
  if (fs::is_directory(path, ec)) {
    Log::Warning("Files: " + path + " is a folder; not deleted");
    return false;
  }
  fs::remove(path, ec);
  if (ec) {
    Log::Warning("Files: cannot delete " + path + " (" + ec.message() + ")");
    return false;
  }
  return true;
}

}  // namespace ml::Files
