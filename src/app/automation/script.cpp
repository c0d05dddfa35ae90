/*
 * Turns script text into a list of checked commands. ParseScript cuts the text into lines and
 * passes each to ParseLine, which splits it into words, lets Check pick the operation and test the
 * arguments, and stores the words that remain after the command's own name. Check and its helpers
 * return an error text, with an empty string for a well-formed command, and ParseLine adds the
 * file name and line number. Numbers that a command needs are converted here and kept in its
 * number field, while its words stay as text. Parsing ends at the first error.
 */
#include "app/automation/script.h"

#include "app/automation/ads_commands.h"
#include "app/automation/near_values.h"
#include "app/automation/pref_values.h"
#include "platform/input.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace ml::automation {

std::string ParseError::Describe() const {
  return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
}

// Appends to both vectors in step, so words[i] and quoted[i] describe the same word; neither is
// cleared first. On an unterminated quote the words found before it stay in the vectors. For
// example, click A.B "x y" gives the words click, A.B and x y, with only the last marked as
// quoted.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // A carriage return counts as a blank, so lines that end in CR LF leave no stray character on
    // their last word.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      // A comment starts only where a new word could start. Inside a bare word the sign is an
      // ordinary character, so a#b is one word.
      break;
    } else if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        // The index already stands on the character after the backslash. Only a quote or a second
        // backslash is escaped; before anything else the backslash is kept, so "C:\dir" comes
        // through unchanged.
        if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          word += d;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
      // Pushed even when empty: "" is how a script writes an empty argument.
      words.push_back(word);
      quoted.push_back(true);
    } else {
      // A quote ends a bare word as well as a blank does, so ab"c d" becomes two words, ab and c
      // d.
      std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"') ++i;
      words.push_back(line.substr(start, i - start));
      quoted.push_back(false);
    }
  }
  return true;
}

namespace {

// The whole text must be used up, so "5s" is refused although from_chars reads the 5. It also
// accepts "inf" and "nan", which the last test turns away. After a false result `out` may still
// have been changed.
bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// Accepts whole numbers only: "3.0" stops at the dot and fails, and a value too large for long
// long is reported by from_chars as an error.
bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A whole number that fits an int, as the operations bound to buttons take.
bool ParseInt32(const std::string& s, long long& out) {
  // The range is tested on the 64-bit value, so 2147483648 is refused and cannot wrap round to a
  // negative int.
  return ParseInt(s, out) && out >= INT32_MIN && out <= INT32_MAX;
}

// Any key the input seam names: back (the device Back key), space, the letters, F1 .. F12 ...
bool IsKeyName(const std::string& k) { return KeyCodeFromName(k) != KeyCode::None; }

// A value must fit its key's type, so a typo fails before anything runs.
std::string CheckPrefValue(const std::string& key, const std::string& text, bool quoted) {
  // The parsed value is dropped; only the verdict counts here, and the command keeps the text.
  PrefValue v;
  std::string error;
  return ParsePrefValue(key, text, quoted, v, error) ? "" : error;
}

// `services signin ok|fail`.
std::string CheckServices(Command& c, const std::vector<std::string>& w) {
  // The operation can be set before the checks, because ParseLine discards the command when a
  // message comes back.
  c.op = Op::ServicesSignIn;
  if (w.size() != 3 || w[1] != "signin") return "expected: services signin ok|fail";
  if (w[2] != "ok" && w[2] != "fail") return "services signin takes ok or fail, got '" + w[2] + "'";
  return "";
}

// wait until log "TEXT" SECONDS: frames until such a log line appears, failing after SECONDS.
std::string CheckWaitUntil(Command& c, const std::vector<std::string>& w) {
  // Check has already matched the first two words. Three words name this command, so TEXT and
  // SECONDS become its arguments, and SECONDS is also kept as the number.
  c.op = Op::WaitUntilLog;
  if (w.size() != 5 || w[2] != "log") return "expected: wait until log \"TEXT\" SECONDS";
  if (!ParseNumber(w[4], c.number) || c.number < 0)
    return "wait until needs a number of seconds >= 0, got '" + w[4] + "'";
  return "";
}

// expect near ADDRESS VALUE TOLERANCE: VALUE a number or a vector "(x, y, z)".
std::string CheckExpectNear(Command& c, const std::vector<std::string>& w) {
  c.op = Op::ExpectNear;
  if (w.size() != 5) return "expected: expect near ADDRESS VALUE TOLERANCE";
  // Tests only that the value can be read; the text itself stays among the arguments.
  if (!ReadNearValue(w[3])) return "expect near needs a number or a vector such as \"(1, 2, 3)\", got '" + w[3] + "'";
  if (!ParseNumber(w[4], c.number) || c.number < 0) return "expect near needs a tolerance >= 0, got '" + w[4] + "'";
  return "";
}

// Checks one command's words; returns an error message, or "" when it is well formed.
std::string Check(Command& c, const std::vector<std::string>& w, const std::vector<bool>& quoted) {
  // There is always a first word here, as ParseLine returns early on an empty line. Each branch
  // must set the operation, since CommandWords depends on it, and must check the word count before
  // it reads further words.
  const std::string& verb = w[0];
  auto need = [&](std::size_t n, const char* usage) -> std::string {
    return w.size() == n ? "" : std::string("expected: ") + usage;
  };
  // Must come before the plain wait below, which takes exactly two words and would answer with the
  // wrong usage text.
  if (verb == "wait" && w.size() > 1 && w[1] == "until") return CheckWaitUntil(c, w);
  if (verb == "wait") {
    c.op = Op::Wait;
    if (auto e = need(2, "wait SECONDS|downloads"); !e.empty()) return e;
    if (w[1] == "downloads") {
      c.op = Op::WaitDownloads;
      return "";
    }
    // The limit is cast to long for the message so that it prints as 2592000, without the decimals
    // std::to_string gives a double.
    if (!ParseNumber(w[1], c.number) || c.number < 0 || c.number > kMaxWaitSeconds)
      return "wait needs a number of seconds >= 0 and at most " + std::to_string(static_cast<long>(kMaxWaitSeconds)) +
             ", got '" + w[1] + "'";
    return "";
  }
  if (verb == "frames") {
    c.op = Op::Frames;
    if (auto e = need(2, "frames N"); !e.empty()) return e;
    long long n = 0;
    if (!ParseInt(w[1], n) || n < 0 || n > kMaxWaitFrames)
      return "frames needs a whole number >= 0 and at most " + std::to_string(kMaxWaitFrames) + ", got '" + w[1] + "'";
    // The limit above keeps the count far below the point where a double stops holding whole
    // numbers exactly.
    c.number = static_cast<double>(n);
    return "";
  }
  if (verb == "click") {
    c.op = Op::Click;
    if (w.size() != 2 && w.size() != 3) return "expected: click OPERATION [INT]";
    // Only the form is checked, by looking for a dot; a misspelled operation still parses.
    if (w[1].find('.') == std::string::npos)
      return "click needs an operation as Component.Operation, got '" + w[1] + "'";
    // Stays 0 when no INT is given, so the number is the same for a missing argument and a written
    // 0; the count of arguments tells them apart.
    long long n = 0;
    if (w.size() == 3 && !ParseInt32(w[2], n))
      return "click argument must be a 32-bit whole number, got '" + w[2] + "'";
    c.number = static_cast<double>(n);
    return "";
  }
  if (verb == "key") {
    c.op = Op::Key;
    if (w.size() != 2 && w.size() != 3) return "expected: key NAME [down|up]";
    if (!IsKeyName(w[1])) return "unknown key '" + w[1] + "' (known: back, space, up, a .. z, 0 .. 9, f1 .. f12, ...)";
    if (w.size() == 3 && w[2] != "down" && w[2] != "up") return "key state must be down or up, got '" + w[2] + "'";
    return "";
  }
  if (verb == "pad") {
    c.op = Op::Pad;
    if (auto e = need(3, "pad BUTTON down|up"); !e.empty()) return e;
    if (PadButtonFromName(w[1]) == PadButton::None)
      return "unknown pad button '" + w[1] + "' (known: a, b, x, y, start, back, righttrigger, stickleft, ...)";
    if (w[2] != "down" && w[2] != "up") return "pad button state must be down or up, got '" + w[2] + "'";
    return "";
  }
  if (verb == "axis") {
    c.op = Op::Axis;
    if (auto e = need(3, "axis NAME VALUE"); !e.empty()) return e;
    // Both ends of the range are allowed. The axis name is not looked at here.
    if (!ParseNumber(w[2], c.number) || c.number < -1 || c.number > 1)
      return "axis value must be a number from -1 to 1, got '" + w[2] + "'";
    return "";
  }
  if (verb == "autopilot") {
    c.op = Op::Autopilot;
    if (auto e = need(2, "autopilot on|off"); !e.empty()) return e;
    if (w[1] != "on" && w[1] != "off") return "autopilot takes on or off, got '" + w[1] + "'";
    return "";
  }
  if (verb == "set") {
    c.op = Op::SetPref;
    if (w.size() != 4 || w[1] != "pref") return "expected: set pref KEY VALUE";
    // The quotes are gone from the word by now, so the flag is the only record that the value was
    // written in them.
    return CheckPrefValue(w[2], w[3], quoted[3]);
  }
  if (verb == "print") {
    c.op = Op::Print;
    if (auto e = need(2, "print prefs|scene|log|hash|notifications|analytics|ghost"); !e.empty()) return e;
    if (w[1] != "prefs" && w[1] != "scene" && w[1] != "log" && w[1] != "hash" && w[1] != "notifications" &&
        w[1] != "analytics" && w[1] != "ghost")
      return "print takes prefs, scene, log, hash, notifications, analytics or ghost, got '" + w[1] + "'";
    return "";
  }
  if (verb == "services") return CheckServices(c, w);
  if (verb == "type") {
    c.op = Op::Type;
    // TEXT has to arrive as a single word, hence the hint about quotes. An empty "" passes, as it
    // counts as a word.
    return need(2, "type TEXT (quoted when it has blanks)");
  }
  if (verb == "screenshot") {
    c.op = Op::Screenshot;
    return need(2, "screenshot FILE");
  }
  if (verb == "ads") {
    c.op = Op::Ads;
    return CheckAdsCommand(w);
  }
  if (verb == "network") {
    c.op = Op::Network;
    return CheckNetworkCommand(w);
  }
  if (verb == "expect") {
    // Guards the read of the second word just below.
    if (w.size() < 2) return "expected: expect scene|pref|shown|hidden|text|log|timescale|field|near|ghost|ad ...";
    const std::string& what = w[1];
    if (what == "scene") {
      c.op = Op::ExpectScene;
      return need(3, "expect scene \"NAME\"");
    }
    if (what == "pref") {
      c.op = Op::ExpectPref;
      if (auto e = need(4, "expect pref KEY VALUE"); !e.empty()) return e;
      return CheckPrefValue(w[2], w[3], quoted[3]);
    }
    if (what == "shown") {
      c.op = Op::ExpectShown;
      return need(3, "expect shown ADDRESS");
    }
    if (what == "hidden") {
      c.op = Op::ExpectHidden;
      return need(3, "expect hidden ADDRESS");
    }
    if (what == "text") {
      c.op = Op::ExpectText;
      return need(4, "expect text ADDRESS \"TEXT\"");
    }
    if (what == "log") {
      c.op = Op::ExpectLog;
      return need(3, "expect log \"TEXT\"");
    }
    if (what == "field") {
      c.op = Op::ExpectField;
      return need(4, "expect field ADDRESS VALUE");
    }
    if (what == "ad") {
      c.op = Op::ExpectAd;
      return CheckExpectAd(w);
    }
    if (what == "near") return CheckExpectNear(c, w);
    if (what == "ghost") {
      c.op = Op::ExpectGhost;
      if (auto e = need(3, "expect ghost on|off"); !e.empty()) return e;
      if (w[2] != "on" && w[2] != "off") return "expect ghost takes on or off, got '" + w[2] + "'";
      return "";
    }
    if (what == "timescale") {
      c.op = Op::ExpectTimescale;
      if (auto e = need(3, "expect timescale NUMBER"); !e.empty()) return e;
      if (!ParseNumber(w[2], c.number)) return "expect timescale needs a number, got '" + w[2] + "'";
      return "";
    }
    return "unknown expectation '" + what +
           "' (known: scene, pref, shown, hidden, text, log, timescale, field, near, ghost, ad)";
  }
  return "unknown command '" + verb + "'";
}

// How many leading words name the command (the rest are its arguments).
std::size_t CommandWords(Op op) {
  // Must agree with the word layouts in Check, because ParseLine cuts off this many words: set
  // pref KEY VALUE gives 2 and leaves KEY and VALUE. A new operation named by more than one word
  // needs a case here, or the default of 1 leaves part of its name among the arguments.
  switch (op) {
    case Op::SetPref:
    case Op::ServicesSignIn: return 2;
    case Op::WaitUntilLog: return 3;
    case Op::ExpectScene:
    case Op::ExpectPref:
    case Op::ExpectShown:
    case Op::ExpectHidden:
    case Op::ExpectText:
    case Op::ExpectLog:
    case Op::ExpectTimescale:
    case Op::ExpectField:
    case Op::WaitDownloads:
    case Op::ExpectNear: return 2;
    case Op::ExpectGhost: return 2;
    case Op::ExpectAd: return 3;
    default: return 1;
  }
}

}  // namespace

// Adds at most one command, and only after every check has passed, so an error leaves the list as
// it was. A blank line or one with just a comment is neither a command nor an error.
std::optional<ParseError> ParseLine(const std::string& line, int number, Script& out) {
  std::vector<std::string> words;
  std::vector<bool> quoted;
  std::string error;
  if (!SplitWords(line, words, quoted, error)) return ParseError{out.file, number, error};
  if (words.empty()) return std::nullopt;
  if (quoted[0]) return ParseError{out.file, number, "a line must start with a command, not a quoted text"};
  Command c{};
  c.line = number;
  c.source = line;
  // Has to run before CommandWords, since it fills in the operation.
  if (std::string msg = Check(c, words, quoted); !msg.empty()) return ParseError{out.file, number, msg};
  std::size_t skip = CommandWords(c.op);
  // Both lists are cut at the same place, so args[i] and quoted[i] still belong together.
  c.args.assign(words.begin() + static_cast<std::ptrdiff_t>(skip), words.end());
  c.quoted.assign(quoted.begin() + static_cast<std::ptrdiff_t>(skip), quoted.end());
  out.commands.push_back(std::move(c));
  return std::nullopt;
}

void SkipByteOrderMark(std::string& firstLine) {
  // Searching backwards from position 0 tests only the start of the line. The array size includes
  // the closing null, so one is taken off to erase the 3 bytes of the mark.
  if (firstLine.rfind(kUtf8ByteOrderMark, 0) == 0) firstLine.erase(0, sizeof kUtf8ByteOrderMark - 1);
}

// Starts from an empty list. After an error `out` still holds the commands of the lines before it,
// so the result must be checked before they are used.
std::optional<ParseError> ParseScript(const std::string& text, const std::string& fileName, Script& out) {
  out.file = fileName;
  out.commands.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Every line is counted, blank ones too, so the numbers match those in an editor. The mark has
    // to go before parsing, or it would stick to the first word and make the command unknown.
    if (++number == 1) SkipByteOrderMark(line);
    if (auto error = ParseLine(line, number, out)) return error;
  }
  return std::nullopt;
}

}  // namespace ml::automation
