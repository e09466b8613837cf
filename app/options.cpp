// The command line's one table of options, the help and version texts, and the parser that
// fills app::Options from argv or says what is wrong.
#include "app/options.h"

#include <functional>

#include "platform/texts.h"

#ifndef KARUNEO_VERSION
// A build that supplies its own KARUNEO_VERSION must make it a quoted string, since VersionText()
// appends it to a std::string and VersionNumber() returns it as one.
#define KARUNEO_VERSION "unknown"
#endif

namespace app {
namespace {

// Ends with its own newline because UsageText() and HelpText() both append their next line
// directly to it.
constexpr char kUsage[] = "Usage: karuneo [OPTION]...\n";

// Written by hand, not generated from Definitions(): adding an option or changing a default in
// Options means editing this text too.
constexpr char kOptionsHelp[] =
    "Play Karuneo: launch one bouncing fireball, destroy every devil, guard when it comes back.\n"
    "\n"
    "  -h, --help              show this help and exit\n"
    "  -V, --version           show the version and exit\n"
    "      --window            start in a window (twice the picture's size where it fits)\n"
    "      --fullscreen        start full screen (the default)\n"
    "      --vsync MODE        on, off or auto (the default: only on a 60 Hz display)\n"
    "      --renderer KIND     auto (the default), gpu or software presentation\n"
    "      --soundfont PATH    the General MIDI SoundFont for the music\n"
    "      --music-volume N    music volume, 0 to 100 (default 100)\n"
    "      --sound-volume N    sound effects volume, 0 to 100 (default 100)\n"
    "      --data DIR          read bmp/, wave/ and midi/ from DIR\n"
    "      --save DIR          keep velno.dat, velno2.dat and screenshots/ in DIR\n"
    "      --language LANG     the texts' language: auto (the default: the system's),\n"
    "                          ja (Japanese) or en (English)\n"
    "      --no-gamepad        ignore game controllers\n"
    "      --gamepad           use game controllers (the default)\n"
    "      --record FILE       record this session into a replay file\n"
    "      --replay FILE       play a replay file back (Esc quits)\n"
    "      --debug             write debug output on standard error\n"
    "      --log FILE          append debug output and message boxes to FILE\n"
    "      --config FILE       read the settings from FILE, not from the user's settings\n"
    "                          file (see Files below; the options above win)\n"
    "\n"
    "Keys (the defaults; the settings file's [keys] moves them):\n"
    "  Q E Z C     launch the fireball up-left, up-right, down-left, down-right\n"
    "  Space       guard (hold it when the fireball comes back to the ship)\n"
    "  Enter       go on;  Up/Down choose in the menu;  Tab back to the title\n"
    "  Esc         quit at once (nothing is saved)\n"
    "  Alt+Enter   full screen / window;  F12 screenshot\n"
    "\n"
    "Controllers: the left stick or D-pad diagonally launches, A or the right shoulder guards,\n"
    "Start or B goes on, Back returns to the title.\n"
    "\n"
    "Files: on Linux the settings in ~/.config/karuneo/karuneo.conf, the scores and\n"
    "screenshots in ~/.local/share/karuneo; on Windows all of these and the log\n"
    "karuneo.log in %APPDATA%\\Karuneo, or beside karuneo.exe when a portable.txt or a\n"
    "karuneo.conf is there. Started from a folder holding bmp/, the game keeps its\n"
    "scores and screenshots there.\n";

// Where an option is kept in the settings file: `name` in `[section]`. A flag stands for the one
// value `flag_value` there (fullscreen = no is --window); an option with a value takes the
// setting's value as its own.
struct Setting {
  // ApplySetting() and OptionSections() both skip an entry with a null section, so such an option
  // can only come from the command line.
  const char* section = nullptr;  // null: not a setting (run-time choices such as --record)
  const char* name = nullptr;
  // Compared only for options that take no value. A flag that has a section needs one, because
  // ApplySetting() compares a std::string with it and a null pointer there is undefined behaviour.
  const char* flag_value = nullptr;
};

constexpr Setting kNoSetting{};
constexpr Setting In(const char* section, const char* name, const char* flag_value = nullptr) {
  return Setting{section, name, flag_value};
}

// One option: its names, its setting, and what it does with its value (null for a flag).
struct Definition {
  // Stored without the leading dashes, as FindLong() receives it.
  const char* name;
  // 0 when the option has no short form.
  char short_name;
  bool takes_value;
  Setting setting;
  // Applies the option; returns false when the value is bad.
  std::function<bool(const std::string& value, CommandLine& out)> apply;
};

// Accepts plain digits from 0 to 100 and writes `out` only on success, so a refused value leaves
// the old volume. Signs, spaces and an empty text are refused; "007" gives 7.
bool ParseVolume(const std::string& text, int& out) {
  // Three characters at most keep `value` at 999 or below, so the sum cannot overflow; "0100" is
  // refused for its length.
  if (text.empty() || text.size() > 3) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    // For "85" the value goes 0, 8, then 8 * 10 + 5 = 85.
    value = value * 10 + (c - '0');
  }
  if (value > 100) return false;
  out = value;
  return true;
}

// The table behind the parser, the settings file's entries and the section list. It is built on
// the first call and lives until the program ends, so pointers into it from FindLong() and
// FindShort() stay valid. Row order sets the order OptionSections() reports.
const std::vector<Definition>& Definitions() {
  static const std::vector<Definition> definitions = {
      {"help", 'h', false, kNoSetting,
       [](const std::string&, CommandLine& c) {
         c.action = Action::kHelp;
         return true;
       }},
      {"version", 'V', false, kNoSetting,
       [](const std::string&, CommandLine& c) {
         // Help wins over version in either order: "-h -V" and "-V -h" both end as kHelp.
         if (c.action != Action::kHelp) c.action = Action::kVersion;
         return true;
       }},
      {"window", 0, false, In("video", "fullscreen", "no"),
       [](const std::string&, CommandLine& c) {
         // Shares one field with --fullscreen, and options are applied left to right, so the later
         // of the two decides.
         c.options.windowed = true;
         return true;
       }},
      {"fullscreen", 0, false, In("video", "fullscreen", "yes"),
       [](const std::string&, CommandLine& c) {
         c.options.windowed = false;
         return true;
       }},
      {"vsync", 0, true, In("video", "vsync"),
       [](const std::string& v, CommandLine& c) {
         // The match is exact and case-sensitive: "On" is a bad value.
         if (v == "auto")
           c.options.vsync = Vsync::kAuto;
         else if (v == "on")
           c.options.vsync = Vsync::kOn;
         else if (v == "off")
           c.options.vsync = Vsync::kOff;
         else
           return false;
         return true;
       }},
      {"renderer", 0, true, In("video", "renderer"),
       [](const std::string& v, CommandLine& c) {
         if (v == "auto")
           c.options.renderer = Renderer::kAuto;
         else if (v == "gpu")
           c.options.renderer = Renderer::kGpu;
         else if (v == "software")
           c.options.renderer = Renderer::kSoftware;
         else
           return false;
         return true;
       }},
      {"soundfont", 0, true, In("audio", "soundfont"),
       [](const std::string& v, CommandLine& c) {
         // Stored before the empty check, which does no harm: on false the parser returns a fresh
         // result from Refuse(), and ApplySetting() drops its scratch copy.
         c.options.soundfont = v;
         return !v.empty();
       }},
      {"music-volume", 0, true, In("audio", "music-volume"),
       [](const std::string& v, CommandLine& c) { return ParseVolume(v, c.options.music_volume); }},
      {"sound-volume", 0, true, In("audio", "sound-volume"),
       [](const std::string& v, CommandLine& c) { return ParseVolume(v, c.options.sound_volume); }},
      {"data", 0, true, kNoSetting,
       [](const std::string& v, CommandLine& c) {
         c.options.data_dir = v;
         return !v.empty();
       }},
      {"save", 0, true, kNoSetting,
       [](const std::string& v, CommandLine& c) {
         c.options.save_dir = v;
         return !v.empty();
       }},
      {"language", 0, true, In("game", "language"),
       [](const std::string& v, CommandLine& c) {
         // "auto" passes without asking the texts' table; it is turned into a real language later,
         // when the session starts.
         if (v != "auto" && !platform::HasTextLanguage(v)) return false;
         c.options.language = v;
         return true;
       }},
      {"no-gamepad", 0, false, In("input", "gamepad", "no"),
       [](const std::string&, CommandLine& c) {
         c.options.gamepad = false;
         return true;
       }},
      {"gamepad", 0, false, In("input", "gamepad", "yes"),
       [](const std::string&, CommandLine& c) {
         c.options.gamepad = true;
         return true;
       }},
      {"record", 0, true, kNoSetting,
       [](const std::string& v, CommandLine& c) {
         c.options.record_path = v;
         return !v.empty();
       }},
      {"replay", 0, true, kNoSetting,
       [](const std::string& v, CommandLine& c) {
         c.options.replay_path = v;
         return !v.empty();
       }},
      {"debug", 0, false, kNoSetting,
       [](const std::string&, CommandLine& c) {
         c.options.debug = true;
         return true;
       }},
      {"log", 0, true, kNoSetting,
       [](const std::string& v, CommandLine& c) {
         c.options.log_path = v;
         return !v.empty();
       }},
      {"config", 0, true, kNoSetting,
       [](const std::string& v, CommandLine& c) {
         // Not a setting, because the path is needed before the settings file can be read.
         c.options.config_path = v;
         return !v.empty();
       }},
  };
  return definitions;
}

// Needs the whole name, so an abbreviation such as "full" finds nothing. Returns null when no row
// matches.
const Definition* FindLong(const std::string& name) {
  for (const Definition& def : Definitions())
    if (name == def.name) return &def;
  return nullptr;
}

const Definition* FindShort(char name) {
  for (const Definition& def : Definitions())
    if (def.short_name != 0 && name == def.short_name) return &def;
  return nullptr;
}

// Builds a new CommandLine, so a refusal carries default options and forgets whatever was parsed
// before it, even a request for help.
CommandLine Refuse(std::string error) {
  CommandLine refused;
  refused.action = Action::kUsageError;
  refused.error = std::move(error);
  return refused;
}

}  // namespace

// Applies the arguments in order on top of a copy of `base`, so a later option overrides an
// earlier one and both override the settings file. The first error ends the parse.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const Options& base) {
  CommandLine result;
  result.options = base;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Ends the options. The program takes no other arguments, so "--" is accepted only as the last
    // one.
    if (arg == "--") {
      if (i + 1 < args.size()) return Refuse("unexpected argument '" + args[i + 1] + "'");
      break;
    }
    const Definition* def = nullptr;
    std::string shown;  // the option as the user wrote it, for the error line
    std::string value;
    // Tells "--log=", an empty value that was given, from "--log", whose value is the next
    // argument.
    bool has_inline_value = false;
    if (arg.rfind("--", 0) == 0) {
      const std::size_t equals = arg.find('=');
      // For "--vsync=on" the '=' is at 7, so 7 - 2 = 5 characters from position 2 give "vsync".
      // Without '=', npos takes the rest.
      const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
      shown = "--" + name;
      def = FindLong(name);
      if (equals != std::string::npos) {
        has_inline_value = true;
        // Only the first '=' separates, so "--save=a=b" gives "a=b".
        value = arg.substr(equals + 1);
      }
    } else if (arg.size() == 2 && arg[0] == '-' && arg[1] != '-') {
      // Short options are single letters: "-hV" has the wrong length and is refused as an
      // unexpected argument.
      shown = arg;
      def = FindShort(arg[1]);
    } else {
      return Refuse("unexpected argument '" + arg + "'");
    }
    if (def == nullptr) return Refuse("unknown option '" + shown + "'");
    if (def->takes_value && !has_inline_value) {
      if (i + 1 >= args.size()) return Refuse("option '" + shown + "' needs a value");
      // The next argument is taken whatever it looks like: "--log --debug" names a log file
      // "--debug". Advancing `i` keeps it from being parsed as an option.
      value = args[++i];
    } else if (!def->takes_value && has_inline_value) {
      return Refuse("option '" + shown + "' takes no value");
    }
    if (!def->apply(value, result))
      return Refuse("bad value '" + value + "' for option '" + shown + "'");
  }
  // Checked after the loop so the order of the two does not matter, and only for kRun so that
  // --help and --version still answer.
  if (result.action == Action::kRun && !result.options.record_path.empty() &&
      !result.options.replay_path.empty())
    return Refuse("options '--record' and '--replay' cannot be used together");
  return result;
}

// Looks for the rows that stand for this setting and applies the one that fits. `options` changes
// only when a row accepts a non-empty value.
SettingResult ApplySetting(const std::string& section, const std::string& name,
                           const std::string& value, Options& options) {
  bool known = false;
  for (const Definition& def : Definitions()) {
    const Setting& setting = def.setting;
    // The null test must come first, since comparing a std::string with a null pointer is
    // undefined.
    if (setting.section == nullptr || section != setting.section || name != setting.name) continue;
    known = true;
    if (value.empty()) return SettingResult::kApplied;
    // Two rows share "fullscreen": "no" fits --window, "yes" is passed on to --fullscreen, and
    // "maybe" fits neither, which leaves the loop with `known` set.
    if (!def.takes_value && value != setting.flag_value) continue;  // the other flag's value
    // `apply` works on a CommandLine, so the options go through a scratch one and are copied back
    // only if the value was good.
    CommandLine applied;
    applied.options = options;
    if (!def.apply(value, applied)) return SettingResult::kBadValue;
    options = applied.options;
    return SettingResult::kApplied;
  }
  // A known name gets here only when its value matched no flag's row.
  return known ? SettingResult::kBadValue : SettingResult::kUnknownName;
}

// Lists each section once, by first appearance in the table: video, audio, game, input.
std::vector<std::string> OptionSections() {
  std::vector<std::string> sections;
  for (const Definition& def : Definitions()) {
    const char* section = def.setting.section;
    if (section == nullptr) continue;
    bool seen = false;
    // `known` is a std::string, so this compares the text and not the pointers.
    for (const std::string& known : sections) seen = seen || known == section;
    if (!seen) sections.push_back(section);
  }
  return sections;
}

std::string UsageText() {
  return std::string(kUsage) + "Try 'karuneo --help' for more information.\n";
}

std::string HelpText() { return std::string(kUsage) + kOptionsHelp; }

std::string VersionText() { return std::string("karuneo ") + KARUNEO_VERSION + "\n"; }
std::string VersionNumber() { return KARUNEO_VERSION; }

}  // namespace app
