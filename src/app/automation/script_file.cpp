/*
 * Reads a script from a stream in blocks, rebuilds its lines and gives each one to ParseLine as
 * soon as it is complete. A line may span two blocks, so the reader carries the unfinished part
 * and the line count from one block to the next. The size limits are checked while reading, before
 * the data piles up.
 */
#include "app/automation/script_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace ml::automation {

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed open never reaches fclose.
struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Feeds the file to the parser a line at a time; holds at most one line in memory.
class LineReader {
 public:
  LineReader(std::FILE* file, Script& out) : file_(file), out_(out) {}

  std::optional<ParseError> Run() {
    char buffer[16384];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
      total_ += n;
      // Tested before the block is parsed, so reading stops at most one buffer past the limit.
      if (total_ > kMaxScriptBytes) return Refuse(0, "larger than " + std::to_string(kMaxScriptBytes) + " bytes");
      for (std::size_t i = 0; i < n; ++i) {
        if (buffer[i] == '\n') {
          if (auto error = EndLine()) return error;
        } else if (line_.size() == kMaxScriptLineBytes) {
          // number_ counts finished lines, so the current one is one more. A line of exactly the
          // limit still passes.
          return Refuse(number_ + 1, "line longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
        } else {
          line_ += buffer[i];
        }
      }
    }
    // fread returns 0 both at the end and on a failure; only ferror tells them apart.
    if (std::ferror(file_)) return Refuse(0, "cannot read the file");
    // The last line may lack a newline.
    if (!line_.empty()) return EndLine();
    return std::nullopt;
  }

 private:
  std::optional<ParseError> EndLine() {
    if (++number_ == 1) SkipByteOrderMark(line_);
    auto error = ParseLine(line_, number_, out_);
    line_.clear();
    return error;
  }
  std::optional<ParseError> Refuse(int line, std::string message) {
    out_.commands.clear();
    return ParseError{out_.file, line, std::move(message)};
  }

  std::FILE* file_;
  Script& out_;
  std::string line_;
  std::size_t total_ = 0;
  int number_ = 0;
};

}  // namespace

// The stream stays open; closing it is up to the caller.
std::optional<ParseError> ReadScript(std::FILE* file, const std::string& name, Script& out) {
  out.file = name;
  out.commands.clear();
  return LineReader(file, out).Run();
}

std::optional<ParseError> ReadScriptFile(const std::string& path, Script& out) {
  std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
  if (!file) return ParseError{path, 0, "cannot read the script: " + std::generic_category().message(errno)};
  return ReadScript(file.get(), path, out);
}

}  // namespace ml::automation
