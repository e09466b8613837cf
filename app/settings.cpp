// The settings file's reader: sections, `name = value` lines and comments; the option sections
// go through the command line's table, the [keys] section is checked here.
#include "app/settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "platform/host/open_file.h"
#include "platform/keys.h"

namespace app {
namespace {

constexpr char kKeysSection[] = "keys";
// Larger than any settings file a person writes; a bigger one is surely something else.
constexpr std::size_t kMaxFileBytes = 1 << 20;

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A '#' at the start or after a blank begins a comment, so a path may hold one ("a#b.sf2").
std::string_view WithoutComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  }
  return line;
}

std::vector<std::string> SplitNames(std::string_view value) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    names.emplace_back(
        Trim(value.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return names;
}

// The keys whose SDL names cannot stand in a value (',' separates names, '#' begins a comment),
// by the names a value gives them.
constexpr std::pair<const char*, const char*> kSpelledKeys[] = {
    {"Comma", ","}, {"Hash", "#"}, {"Keypad Comma", "Keypad ,"}, {"Keypad Hash", "Keypad #"}};

std::string SdlNameOf(const std::string& name) {
  for (const auto& [spelled, sdl] : kSpelledKeys) {
    if (name.size() != std::strlen(spelled)) continue;
    bool same = true;
    for (std::size_t i = 0; same && i < name.size(); ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) ==
             std::tolower(static_cast<unsigned char>(spelled[i]));
    if (same) return sdl;
  }
  return name;
}

// The first control character of a line (a NUL, an escape), or -1: such a line is no setting,
// and echoing it would let the file write to the terminal.
int ControlCharacterIn(std::string_view line) {
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) return byte;
  }
  return -1;
}

// A message as the terminal may show it: C1 controls (as UTF-8) written out, not sent.
std::string Printable(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    char hex[8];
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else if (byte == 0xC2 && next >= 0x80 && next < 0xA0) {
      std::snprintf(hex, sizeof hex, "\\u%04x", next);
      out += hex;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A [keys] line that passed its own checks; whether its keys are free is decided at the end.
struct KeyLine {
  int line;
  std::size_t key;  // index into GameKeys()
  std::vector<int> scancodes;
  std::vector<std::string> names;  // as written, for the message
};

class Reader {
 public:
  Reader(const std::string& path, const KeyLookup& lookup) : path_(path), lookup_(lookup) {
    for (const std::string& section : OptionSections()) sections_.insert(section);
    sections_.insert(kKeysSection);
  }

  SettingsFile Read(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // an editor's byte-order mark
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++number;
      if (const int control = ControlCharacterIn(line); control >= 0) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x", control);
        Problem(number,
                std::string("a control character (") + hex + ") in the line; it is ignored");
      } else {
        Line(number, Trim(WithoutComment(line)));
      }
      start = end + 1;
    }
    Keys();
    return std::move(result_);
  }

 private:
  void Problem(int line, const std::string& text) {
    result_.problems.push_back(Printable(path_) + ":" + std::to_string(line) + ": " +
                               Printable(text));
  }

  void Line(int number, std::string_view line) {
    if (line.empty()) return;
    if (line.front() == '[') {
      const std::string name(Trim(line.substr(1, line.size() - (line.back() == ']' ? 2 : 1))));
      if (line.back() != ']') {
        Problem(number, "a section's name ends with ']'");
        section_ = "?";
      } else if (sections_.count(name) == 0) {
        // Its lines are ignored with it: one line says so, not one for each.
        Problem(number, "unknown section [" + name + "]; its lines are ignored");
        section_ = "?";
      } else {
        section_ = name;
      }
      return;
    }
    if (section_ == "?") return;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      Problem(number, "not a setting: a line is 'name = value'");
      return;
    }
    const std::string name(Trim(line.substr(0, equals)));
    const std::string value(Trim(line.substr(equals + 1)));
    if (section_.empty()) {
      Problem(number,
              "'" + name + "' is outside a section ([video], [audio], [input], [game], [keys])");
    } else if (section_ == kKeysSection) {
      KeySetting(number, name, value);
    } else {
      switch (ApplySetting(section_, name, value, result_.options)) {
        case SettingResult::kApplied:
          break;
        case SettingResult::kUnknownName:
          Problem(number, "unknown setting '" + name + "' in [" + section_ + "]");
          break;
        case SettingResult::kBadValue:
          Problem(number, "bad value '" + value + "' for " + name + "; it keeps its default");
          break;
      }
    }
  }

  void KeySetting(int number, const std::string& name, const std::string& value) {
    const std::vector<GameKey>& keys = GameKeys();
    std::size_t key = 0;
    while (key < keys.size() && name != keys[key].name) ++key;
    if (key == keys.size()) {
      Problem(number, "unknown game key '" + name + "' in [keys]");
      return;
    }
    KeyLine parsed{number, key, {}, {}};
    for (const std::string& key_name : SplitNames(value)) {
      if (key_name.empty()) {
        Problem(number, name +
                            " needs key names separated by commas (the keys ',' and '#' are "
                            "named Comma and Hash); it keeps its keys");
        return;
      }
      const int scancode = lookup_(SdlNameOf(key_name));
      if (scancode < 0) {
        Problem(number, "no key is named '" + key_name + "' (the names are SDL's: Q, Space, " +
                            "Left Shift, Keypad 8, ...); " + name + " keeps its keys");
        return;
      }
      if (scancode == lookup_("Escape") || scancode == lookup_("F12")) {
        Problem(number, "'" + key_name + "' stays " +
                            (scancode == lookup_("F12") ? "the screenshot" : "quit") + "; " + name +
                            " keeps its keys");
        return;
      }
      bool again = false;
      for (const int seen : parsed.scancodes) again = again || seen == scancode;
      if (again) continue;
      parsed.scancodes.push_back(scancode);
      parsed.names.push_back(key_name);
    }
    // A later line for the same game key replaces an earlier one, as on a command line.
    for (KeyLine& earlier : key_lines_) {
      if (earlier.key == key) earlier.key = keys.size();
    }
    key_lines_.push_back(std::move(parsed));
  }

  std::vector<int> Defaults(std::size_t key) {
    std::vector<int> scancodes;
    for (const std::string& name : SplitNames(GameKeys()[key].defaults))
      scancodes.push_back(lookup_(name));
    return scancodes;
  }

  // Each key position presses one game key. A line that takes a key another game key still has
  // (by default, or from an earlier line) is wrong and ignored; its game key then has its
  // defaults again, which may make a later line wrong, so the check starts over.
  void Keys() {
    const std::vector<GameKey>& keys = GameKeys();
    std::vector<const KeyLine*> given(keys.size(), nullptr);
    for (const KeyLine& line : key_lines_)
      if (line.key < keys.size()) given[line.key] = &line;
    bool settled = false;
    while (!settled) {
      settled = true;
      std::vector<std::pair<int, std::size_t>> taken;  // scancode, game key
      for (std::size_t key = 0; key < keys.size(); ++key) {
        if (given[key] != nullptr) continue;
        for (const int scancode : Defaults(key)) taken.emplace_back(scancode, key);
      }
      for (const KeyLine& line : key_lines_) {
        if (line.key >= keys.size() || given[line.key] != &line) continue;
        const std::pair<int, std::size_t>* clash = nullptr;
        std::size_t clash_index = 0;
        for (std::size_t i = 0; i < line.scancodes.size() && clash == nullptr; ++i) {
          for (const auto& held : taken) {
            if (held.first == line.scancodes[i] && held.second != line.key) {
              clash = &held;
              clash_index = i;
              break;
            }
          }
        }
        if (clash != nullptr) {
          Problem(line.line, "'" + line.names[clash_index] + "' is already " +
                                 keys[clash->second].name + "'s key; " + keys[line.key].name +
                                 " keeps its keys");
          given[line.key] = nullptr;
          settled = false;
          break;
        }
        for (const int scancode : line.scancodes) taken.emplace_back(scancode, line.key);
      }
    }
    result_.keys.clear();
    for (std::size_t key = 0; key < keys.size(); ++key) {
      result_.keys.push_back(
          KeyBinding{keys[key].vk, given[key] != nullptr ? given[key]->scancodes : Defaults(key)});
    }
    // The problems in the order of their lines.
    std::stable_sort(
        result_.problems.begin(), result_.problems.end(),
        [this](const std::string& a, const std::string& b) { return LineOf(a) < LineOf(b); });
  }

  int LineOf(const std::string& problem) const {
    return std::atoi(problem.c_str() + Printable(path_).size() + 1);
  }

  std::string path_;
  const KeyLookup& lookup_;
  std::set<std::string> sections_;
  std::string section_;  // "" before the first section, "?" in a wrong one
  std::vector<KeyLine> key_lines_;
  SettingsFile result_;
};

}  // namespace

const std::vector<GameKey>& GameKeys() {
  static const std::vector<GameKey> keys = {
      {"launch-up-left", 'Q', "Q"},   {"launch-up-right", 'E', "E"},
      {"launch-down-left", 'Z', "Z"}, {"launch-down-right", 'C', "C"},
      {"guard", VK_SPACE, "Space"},   {"go-on", VK_RETURN, "Return, Keypad Enter"},
      {"title", VK_TAB, "Tab"},       {"menu-up", VK_UP, "Up"},
      {"menu-down", VK_DOWN, "Down"},
  };
  return keys;
}

SettingsFile ParseSettings(std::string_view text, const std::string& path,
                           const KeyLookup& lookup) {
  return Reader(path, lookup).Read(text);
}

SettingsFile LoadSettings(const std::string& named, const std::string& users,
                          const KeyLookup& lookup) {
  const std::string& path = named.empty() ? users : named;
  const auto defaults = [&](std::string problem) {
    SettingsFile file = ParseSettings("", path, lookup);
    if (!problem.empty()) file.problems.push_back(std::move(problem));
    return file;
  };
  if (path.empty()) return defaults("");
  std::FILE* in = host::OpenFile(path, "rbe");
  if (in == nullptr) {
    if (errno == ENOENT && named.empty()) return defaults("");
    return defaults("cannot read the settings " + path + ": " + host::OpenFailure(errno));
  }
  std::string text;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0 && text.size() <= kMaxFileBytes)
    text.append(buffer, got);
  const int error = std::ferror(in) ? errno : 0;
  std::fclose(in);
  if (error != 0) return defaults("cannot read the settings " + path + ": " + std::strerror(error));
  if (text.size() > kMaxFileBytes)
    return defaults("the settings " + path + " are more than a megabyte: not a settings file");
  return ParseSettings(text, path, lookup);
}

}  // namespace app
