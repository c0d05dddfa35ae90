// The automation script: one command a line, `#` starts a comment. Parsed completely before
// anything runs, so a malformed script fails with its line number and nothing half-done.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ml::automation {

enum class Op {
  Wait,             // wait SECONDS
  Frames,           // frames N
  Click,            // click OPERATION [INT]
  Key,              // key NAME [down|up]
  Axis,             // axis NAME VALUE
  Autopilot,        // autopilot on|off
  SetPref,          // set pref KEY VALUE
  ExpectScene,      // expect scene "NAME"
  ExpectPref,       // expect pref KEY VALUE
  ExpectShown,      // expect shown ADDRESS
  ExpectHidden,     // expect hidden ADDRESS
  ExpectText,       // expect text ADDRESS "TEXT"
  ExpectLog,        // expect log "TEXT"
  ExpectTimescale,  // expect timescale NUMBER
  ExpectField,      // expect field ADDRESS VALUE (the value as `print scene` shows it)
  Print,            // print prefs|scene|log|notifications|analytics
  Screenshot,       // screenshot FILE
  ServicesSignIn,   // services signin ok|fail
  Type,             // type TEXT
};

struct Command {
  Op op;
  int line = 0;
  std::string source;             // the line as written, for failure messages
  std::vector<std::string> args;  // words after the command words (quotes removed)
  std::vector<bool> quoted;       // whether each arg was written in quotes
  double number = 0.0;            // wait seconds, frames, axis value, timescale
};

struct Script {
  std::string file;
  std::vector<Command> commands;
};

struct ParseError {
  std::string file;
  int line = 0;
  std::string message;
  std::string Describe() const;  // "file:line: message"
};

// Parses a whole script; the first error found is returned.
std::optional<ParseError> ParseScript(const std::string& text, const std::string& fileName, Script& out);

// Splits a line into words; double quotes group words and keep spaces ("\"" and "\\" escape).
// Returns false with `error` set for an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& error);

}  // namespace ml::automation
