// The replay file: reading and writing its lines. The reader checks every line and stays within
// the bytes it has; a fault names its line.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/host/open_file.h"
#include "platform/key_names.h"
#include "platform/replay/lines.h"
#include "platform/replay/replay.h"

namespace replay {
namespace {

// The first word of a replay's header, written by HeaderLine and compared by Parse. Parse's error
// message spells the word out again, so the two must change together.
constexpr const char kMagic[] = "karuneo-replay";

// A name is one word of a `read` line, so a blank in it would split it in two. Only 1 to 64 ASCII
// letters, digits, dots, underscores and hyphens pass; a slash or backslash does not.
bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// A language's code: "en", "pt-BR", "sr@latin".
bool ValidLanguage(std::string_view code) {
  if (code.size() < 2 || code.size() > 16) return false;
  for (const char c : code) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '@';
    if (!ok) return false;
  }
  return true;
}

// Takes either case and gives -1 for any other character, so callers test the sign before they use
// the value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The inverse of Unquote. The result is printable ASCII on a single line whatever the bytes are: a
// raw line feed would end the record early, since Parse splits the file at each one.
std::string Quote(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : bytes) {
    // A plain char may be signed: the byte 0xE9 would then be negative and index outside kHex. As
    // unsigned it gives 14 and 9, written as \xe9.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte > 0x7E) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + '"';
}

// The quoted bytes that make up all of `text`.
bool Unquote(std::string_view text, std::string& out) {
  // The length is tested as well because a lone quote would pass as both the opening and the
  // closing one.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  out.clear();
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    const char c = text[i];
    // Quote escapes each inner quote, so a bare one means that the string ended early and
    // something follows it.
    if (c == '"') return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 2 >= text.size()) return false;  // an escape needs a character before the quote
    const char e = text[++i];
    if (e == 'n') {
      out += '\n';
    } else if (e == 'r') {
      out += '\r';
    } else if (e == 't') {
      out += '\t';
    } else if (e == '\\' || e == '"') {
      out += e;
    } else if (e == 'x') {
      // Here `i` stands on the x. Two digits and the closing quote must still follow: in "\x4" the
      // size is 5 and `i` is 2, so 2 + 3 reaches the end and the escape is refused.
      if (i + 3 >= text.size()) return false;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return false;
      out += static_cast<char>(high * 16 + low);
      // Leaves `i` on the second digit, and the loop's own step moves past it. An escape takes
      // exactly two digits, so \xe99 is the byte 0xE9 followed by the character 9.
      i += 2;
    } else {
      return false;
    }
  }
  // The limit counts the decoded bytes, not the text, which can be four times as long when each
  // byte is written as \xNN.
  return out.size() <= kMaxFileBytes;
}

}  // namespace

// Stricter than strtoll: all of `text` must be digits after an optional minus, with no plus sign
// and no blanks. `out` is written only on success. Twenty characters are enough for the longest
// 64-bit value, a minus and 19 digits.
bool ParseInteger(std::string_view text, long long min, long long max, long long& out) {
  if (text.empty() || text.size() > 20) return false;
  // A minus sign where no number may be negative ("-0") is not a number of that kind.
  if (text[0] == '-' && min >= 0) return false;
  const std::size_t digits_from = text[0] == '-' ? 1 : 0;
  // A minus sign alone has no digits.
  if (digits_from == text.size()) return false;
  for (std::size_t i = digits_from; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  // strtoll needs a terminator, and a string_view into the middle of a line has none.
  const std::string copy(text);
  // strtoll reports overflow through errno and does not clear it on success, so an old value would
  // look like a failure. Twenty nines pass the digit test and are caught this way.
  errno = 0;
  const long long value = std::strtoll(copy.c_str(), nullptr, 10);
  if (errno != 0 || value < min || value > max) return false;
  out = value;
  return true;
}

// The words are views into `line`, not copies: they live no longer than its characters, and
// ParseRecord uses their addresses to find its place in the line. A run of blanks separates as
// one.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t from = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave nothing after them, which must not count as an empty
    // word.
    if (i > from) words.push_back(line.substr(from, i - from));
  }
  return words;
}

// Returns an empty string on success, otherwise the reason without a line number, which Parse puts
// in front. Fields are filled as they are read, so after a failure the record may be half filled
// and must be dropped. `line` comes without its line end.
std::string ParseRecord(std::string_view line, Record& record, Allowed allowed) {
  const std::vector<std::string_view> words = Words(line);
  if (words.size() < 2) return "expected 'FRAME RECORD ...'";
  long long value = 0;
  // The range goes up to INT_MAX, not kMaxFrame, so that a number that is merely too late gets the
  // clearer message below.
  if (!ParseInteger(words[0], 0, INT_MAX, value))
    return "bad frame number '" + std::string(words[0]) + "'";
  if (value > kMaxFrame)
    return "frame " + std::string(words[0]) + " is past a day of play (frame " +
           std::to_string(kMaxFrame) + ")";
  record.frame = static_cast<int>(value);
  const std::string_view kind = words[1];
  if (allowed == Allowed::kKeysOnly && kind != "down" && kind != "up")
    return "expected 'down' or 'up', not '" + std::string(kind) + "'";
  const std::size_t extra = words.size() - 2;
  // Empty when exactly `n` words follow the record's kind, otherwise the message showing the
  // expected form.
  auto wants = [&](std::size_t n, const char* form) -> std::string {
    return extra == n ? "" : "expected 'F " + std::string(form) + "'";
  };
  if (kind == "down" || kind == "up") {
    record.kind = kind == "down" ? Kind::kKeyDown : Kind::kKeyUp;
    // The quotes inside the form close and reopen those that `wants` adds, giving: expected 'F
    // down KEY' or 'F up KEY'.
    if (std::string bad = wants(1, "down KEY' or 'F up KEY"); !bad.empty()) return bad;
    record.virtual_key = platform::VirtualKeyNamed(words[2]);
    if (record.virtual_key == 0)
      return "unknown key '" + std::string(words[2]) + "' " + platform::kKeyNamesHint;
    return "";
  }
  if (kind == "close" || kind == "activate" || kind == "deactivate") {
    record.kind = kind == "close"      ? Kind::kClose
                  : kind == "activate" ? Kind::kActivate
                                       : Kind::kDeactivate;
    return wants(0, std::string(kind).c_str());
  }
  if (kind == "time") {
    record.kind = Kind::kTime;
    // The reading number is optional, and TimeLine leaves it out when it is 0. Without it the
    // record's field is not touched.
    if (extra != 1 && extra != 2) return "expected 'F time SECONDS [READING]'";
    if (!ParseInteger(words[2], -kMaxCalendarSeconds, kMaxCalendarSeconds, value))
      return "bad calendar seconds '" + std::string(words[2]) + "'";
    record.seconds = value;
    if (extra == 2) {
      if (!ParseInteger(words[3], 0, INT_MAX, value))
        return "bad reading number '" + std::string(words[3]) + "'";
      record.reading = static_cast<int>(value);
    }
    return "";
  }
  if (kind == "sleep") {
    record.kind = Kind::kSleep;
    if (std::string bad = wants(1, "sleep MILLISECONDS"); !bad.empty()) return bad;
    if (!ParseInteger(words[2], 0, UINT32_MAX, value))
      return "bad milliseconds '" + std::string(words[2]) + "'";
    record.milliseconds = static_cast<std::uint32_t>(value);
    return "";
  }
  if (kind == "read") {
    record.kind = Kind::kRead;
    // There is no upper limit on the words, because quoted bytes may hold blanks: "a b" counts as
    // two words here. The words only supply the name and the place where the bytes begin.
    if (words.size() < 4) return "expected 'F read NAME \"BYTES\"' or 'F read NAME none'";
    if (!ValidName(words[2])) return "bad file name '" + std::string(words[2]) + "'";
    record.name = std::string(words[2]);
    // The bytes are the rest of the line, blanks included.
    std::string_view rest = line.substr(static_cast<std::size_t>(words[3].data() - line.data()));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    // The bare word stands for no bytes at all and leaves the field alone, while "" stores an
    // empty string; ReadLine keeps the same distinction.
    if (rest == "none") return "";
    std::string bytes;
    if (!Unquote(rest, bytes)) return "bad file contents (a quoted string or 'none')";
    record.bytes = std::move(bytes);
    return "";
  }
  if (kind == "digest") {
    record.kind = Kind::kDigest;
    // The word count is tested first, so words[2] is not touched when it is absent.
    bool ok = extra == 1 && words[2].size() == 16;
    for (std::size_t i = 0; ok && i < 16; ++i) {
      const int digit = HexValue(words[2][i]);
      ok = digit >= 0;
      // Each digit moves the value up by four bits, so sixteen fill 64 bits: 00000000000000ff ends
      // as 15 * 16 + 15 = 255.
      record.digest = record.digest * 16 + static_cast<std::uint64_t>(digit < 0 ? 0 : digit);
    }
    return ok ? "" : "expected 'F digest' and 16 hexadecimal digits";
  }
  if (kind == "end") {
    record.kind = Kind::kEnd;
    return wants(0, "end");
  }
  return "unknown record '" + std::string(kind) + "'";
}

// Goes through the text once: the header first, then records in frame order. Digests go into their
// own table, the end sets end_frame, and other records are kept in file order. The first fault
// stops it, with `error` as "LINE: reason"; Load adds the path.
std::optional<Replay> Parse(std::string_view text, std::string& error) {
  Replay replay;
  int number = 0;
  bool header = false;
  // Below any valid frame or reading, so the first of each passes the order tests.
  int last_frame = -1, last_reading = -1;
  std::size_t at = 0;
  while (at < text.size()) {
    // Blank lines and comments count too, so the number matches what an editor shows.
    ++number;
    const std::size_t end = text.find('\n', at);
    const std::string where = std::to_string(number) + ": ";
    // A cut line could still read as a valid one: "12 sleep 100" cut after "10" would be a shorter
    // sleep. So even the last line needs its line feed.
    if (end == std::string_view::npos) {
      error = where + "the line has no end (the file is cut short)";
      return std::nullopt;
    }
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Accepts files saved with Windows line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    if (!header) {
      const std::vector<std::string_view> words = Words(line);
      long long value = 0;
      const bool has_language = words.size() == 6 && words[4] == "language";
      // The count comes first, so the words compared after it exist. The header has four words, or
      // six with a language.
      if ((words.size() != 4 && !has_language) || words[0] != kMagic || words[2] != "start") {
        error = where + "not a karuneo replay (expected 'karuneo-replay " +
                std::to_string(kFormatVersion) + " start SECONDS')";
        return std::nullopt;
      }
      if (!ParseInteger(words[1], 0, INT_MAX, value) || value != kFormatVersion) {
        error = where + "replay format version '" + std::string(words[1]) +
                "' is not one this program plays (it plays version " +
                std::to_string(kFormatVersion) + ")";
        return std::nullopt;
      }
      replay.version = static_cast<int>(value);
      if (!ParseInteger(words[3], -kMaxCalendarSeconds, kMaxCalendarSeconds, value)) {
        error = where + "bad calendar seconds '" + std::string(words[3]) + "'";
        return std::nullopt;
      }
      replay.start_seconds = value;
      if (has_language) {
        if (!ValidLanguage(words[5])) {
          error = where + "bad language '" + std::string(words[5]) + "'";
          return std::nullopt;
        }
        replay.language = std::string(words[5]);
      }
      header = true;
      continue;
    }
    // Only blank lines and comments may follow the end.
    if (replay.end_frame) {
      error = where + "a record after the end";
      return std::nullopt;
    }
    Record record;
    record.line = number;
    if (std::string bad = ParseRecord(line, record); !bad.empty()) {
      error = where + bad;
      return std::nullopt;
    }
    // Several records may share a frame, but frames never go back.
    if (record.frame < last_frame) {
      error = where + "frame " + std::to_string(record.frame) + " comes after frame " +
              std::to_string(last_frame);
      return std::nullopt;
    }
    // Reading numbers start afresh in each frame. This must run before last_frame is updated, or
    // the change of frame would go unseen.
    if (record.frame != last_frame) last_reading = -1;
    last_frame = record.frame;
    if (record.kind == Kind::kDigest) {
      // emplace keeps the first digest of a frame and reports the second through its flag.
      if (!replay.digests.emplace(record.frame, record.digest).second) {
        error = where + "a second digest for frame " + std::to_string(record.frame);
        return std::nullopt;
      }
    } else if (record.kind == Kind::kEnd) {
      replay.end_frame = record.frame;
    } else {
      if (record.kind == Kind::kTime) {
        constexpr std::int64_t kSpan = kMaxClockSpan;
        // Tested in both directions, because a clock reading may also lie before the start.
        if (record.seconds - replay.start_seconds > kSpan ||
            replay.start_seconds - record.seconds > kSpan) {
          error = where + "clock reading " + std::to_string(record.seconds) + " is more than " +
                  std::to_string(kSpan) + " seconds from the start (" +
                  std::to_string(replay.start_seconds) + ")";
          return std::nullopt;
        }
        // Within a frame the numbers must rise, but may skip: 0 then 3 is accepted, 3 then 3 is
        // not.
        if (record.reading <= last_reading) {
          error = where + "clock reading " + std::to_string(record.reading) + " of frame " +
                  std::to_string(record.frame) + " does not come after reading " +
                  std::to_string(last_reading);
          return std::nullopt;
        }
        last_reading = record.reading;
      }
      replay.records.push_back(std::move(record));
    }
  }
  // Also reached when the file holds only blank lines and comments. The line named is the one
  // after the last, so 1 for an empty file.
  if (!header) {
    error = std::to_string(number + 1) + ": not a karuneo replay (the file is empty)";
    return std::nullopt;
  }
  // Digests and the end count towards the last frame; a header alone gives 0 instead of -1.
  replay.last_frame = last_frame < 0 ? 0 : last_frame;
  return replay;
}

// Reads a whole file of lines into `text`. `what` names the kind of file in the messages, which
// already hold the path. After a failure `text` may hold part of the file.
bool ReadLinesFile(const std::string& path, const char* what, std::string& text,
                   std::string& error) {
  const std::string cannot = std::string("cannot read ") + what + " '" + path + "'";
  // Looked at before it is opened: a FIFO would block the open, a device never ends.
  std::error_code status_error;
  // The error_code form does not throw. A missing file passes both tests below, and the open then
  // gives the reason.
  const std::filesystem::file_status status =
      std::filesystem::status(host::PathFromUtf8(path), status_error);
  if (std::filesystem::is_directory(status)) {
    error = cannot + ": it is a folder";
    return false;
  }
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    error = cannot + ": not a regular file";
    return false;
  }
  // Cleared so that a code left by an earlier call is not reported as the reason.
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(host::OpenFile(path, "rb"), &std::fclose);
  if (!file) {
    error = cannot + (errno != 0 ? ": " + host::OpenFailure(errno) : std::string());
    return false;
  }
  text.clear();
  char chunk[65536];
  std::size_t got = 0;
  errno = 0;
  // Stops once the text is over the limit, so a huge file costs at most one chunk more than that
  // in memory.
  while (text.size() <= kMaxReplayBytes &&
         (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    text.append(chunk, got);
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  if (std::ferror(file.get())) {
    error = cannot + (errno != 0 ? ": " + host::OpenFailure(errno) : std::string());
    return false;
  }
  // An editor may begin the file with a byte-order mark; the lines are the same without it.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  if (text.size() > kMaxReplayBytes) {
    error = cannot + ": larger than " + std::to_string(kMaxReplayBytes >> 20) +
            " MiB, more than a day of play";
    return false;
  }
  return true;
}

// A fault in a line reads "PATH:LINE: reason", while a failed read already names the path. The
// replay holds copies of its strings, so `text` may go when this returns.
std::optional<Replay> Load(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadLinesFile(path, "the replay", text, error)) return std::nullopt;
  auto replay = Parse(text, error);
  if (!replay) error = path + ":" + error;
  return replay;
}

// Like the other line makers here, it returns the line without a line feed; the caller must add
// one, since Parse refuses a line without it.
std::string HeaderLine(std::int64_t start_seconds, const std::string& language) {
  std::string line = std::string(kMagic) + " " + std::to_string(kFormatVersion) + " start " +
                     std::to_string(start_seconds);
  // Japanese is said by saying nothing, so its recordings read in every older player.
  if (language != kReplayJapanese) line += " language " + language;
  return line;
}

// Empty for a key that is not in kKeyNames, as the reader would have no name for it.
std::string KeyLine(int frame, int virtual_key, bool down) {
  const char* name = platform::KeyNameOf(virtual_key);
  if (name == nullptr) return "";
  return std::to_string(frame) + (down ? " down " : " up ") + name;
}

// One event kind covers both gaining and losing activation; its flag picks the word, which
// ParseRecord turns into two separate kinds.
std::string EventLine(int frame, const platform::Event& event) {
  switch (event.kind) {
    case platform::EventKind::kKeyDown:
      return KeyLine(frame, event.virtual_key, true);
    case platform::EventKind::kKeyUp:
      return KeyLine(frame, event.virtual_key, false);
    case platform::EventKind::kClose:
      return std::to_string(frame) + " close";
    case platform::EventKind::kActivate:
      return std::to_string(frame) + (event.active ? " activate" : " deactivate");
  }
  return "";
}

// Reading 0 is left out, so a frame's first reading has the short form: "5 time 100", then "5 time
// 100 1".
std::string TimeLine(int frame, std::int64_t seconds, int reading) {
  std::string line = std::to_string(frame) + " time " + std::to_string(seconds);
  if (reading != 0) line += " " + std::to_string(reading);
  return line;
}

std::string SleepLine(int frame, std::uint32_t milliseconds) {
  return std::to_string(frame) + " sleep " + std::to_string(milliseconds);
}

// The name is written as it is, so it must meet ValidName's rules or the line will not read back.
std::string ReadLine(int frame, const std::string& name, const std::optional<std::string>& bytes) {
  return std::to_string(frame) + " read " + name + " " + (bytes ? Quote(*bytes) : "none");
}

// Padded with zeros because the reader wants exactly 16 digits: 255 becomes 00000000000000ff. The
// buffer has one more place for the terminator.
std::string DigestLine(int frame, std::uint64_t digest) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  return std::to_string(frame) + " digest " + hex;
}

// Must be the last record written, since Parse refuses any after it.
std::string EndLine(int frame) { return std::to_string(frame) + " end"; }

}  // namespace replay
