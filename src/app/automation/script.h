// The automation script: one command a line, `#` starts a comment. Parsed completely before
// anything runs, so a malformed script fails with its line number and nothing half-done.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ml::automation {

enum class Op {
  Wait,             // wait SECONDS
  WaitDownloads,    // wait downloads
  WaitUntilLog,     // wait until log "TEXT" SECONDS
  Frames,           // frames N
  Click,            // click OPERATION [INT]
  Key,              // key NAME [down|up]
  Pad,              // pad BUTTON down|up (a gamepad button, trigger or stick direction)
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
  ExpectNear,       // expect near ADDRESS VALUE TOLERANCE (a number or a vector)
  ExpectGhost,      // expect ghost on|off (the best run's ghost drives in this level)
  Print,            // print prefs|scene|log|hash|notifications|analytics|ghost
  Screenshot,       // screenshot FILE
  Ads,              // ads N fill|ends|reward ..., ads close (ads_commands.h)
  ExpectAd,         // expect ad showing interstitial|rewarded|banner|none
  Network,          // network online|offline
  ServicesSignIn,   // services signin ok|fail
  Type,             // type TEXT
};

// The longest a single wait may ask for: 30 days of real time, or as many frames as an int holds.
inline constexpr double kMaxWaitSeconds = 30.0 * 24 * 3600;
inline constexpr long long kMaxWaitFrames = 2147483647;

struct Command {
  Op op;
  int line = 0;
  std::string source;             // the line as written, for failure messages
  std::vector<std::string> args;  // words after the command words (quotes removed)
  std::vector<bool> quoted;       // whether each arg was written in quotes
  double number = 0.0;            // wait seconds, frames, click argument, axis value, timescale, tolerance
};

struct Script {
  std::string file;
  std::vector<Command> commands;
};

struct ParseError {
  std::string file;
  int line = 0;
  std::string message;
  std::string Describe() const;  // "file:line: message" ("file: message" for the file as a whole)
};

// Parses a whole script; the first error found is returned. A UTF-8 byte-order mark before the
// first line is skipped, as editors on some systems write one.
std::optional<ParseError> ParseScript(const std::string& text, const std::string& fileName, Script& out);

// Parses line `number` (without its newline) and appends its command to `out`, if it has one.
std::optional<ParseError> ParseLine(const std::string& line, int number, Script& out);
// Removes a UTF-8 byte-order mark from the start of the first line.
void SkipByteOrderMark(std::string& firstLine);
inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Splits a line into words; double quotes group words and keep spaces ("\"" and "\\" escape).
// Returns false with `error` set for an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& error);

}  // namespace ml::automation
