// The command line of `karuneo`, parsed in main() before the window opens. GNU-style long options
// ("--name VALUE" or "--name=VALUE"); nothing here touches the game or the platform (the
// languages it accepts are the texts' table's).
#pragma once

#include <string>
#include <vector>

namespace app {

enum class Vsync { kAuto, kOn, kOff };
enum class Renderer { kAuto, kGpu, kSoftware };

struct Options {
  bool windowed = false;       // --window / --fullscreen (the last one given wins)
  Vsync vsync = Vsync::kAuto;  // --vsync
  std::string soundfont;       // --soundfont; empty: searched for
  bool debug = false;          // --debug: debug output on stderr
  std::string log_path;        // --log: debug output and message boxes appended to this file
  std::string data_dir;        // --data; empty: found next to the program or in the working folder
  std::string save_dir;        // --save; empty: the working folder or the XDG data folder
  int music_volume = 100;      // --music-volume, 0 to 100
  int sound_volume = 100;      // --sound-volume, 0 to 100
  Renderer renderer = Renderer::kAuto;  // --renderer
  bool gamepad = true;                  // --no-gamepad
  std::string record_path;              // --record
  std::string replay_path;              // --replay
  std::string config_path;              // --config; empty: the user's settings file
  std::string language = "auto";        // --language: auto (the system's) or a language's code
};

enum class Action {
  kRun,         // play with `options`
  kHelp,        // print HelpText() on stdout, exit 0
  kVersion,     // print VersionText() on stdout, exit 0
  kUsageError,  // print `error` and UsageText() on stderr, exit 2
};

struct CommandLine {
  Action action = Action::kRun;
  Options options;
  std::string error;  // kUsageError: one line naming the option, without "karuneo: "
};

// `args` are the arguments after the program's name; what they do not set keeps its value in
// `base` (the settings file's, else the defaults).
CommandLine ParseCommandLine(const std::vector<std::string>& args, const Options& base = {});

// A line `name = value` of the settings file's `section`, applied to `options` through the option
// it stands for (the same table, so a setting and its option can never mean different things).
// An empty value keeps the option as it is.
enum class SettingResult { kApplied, kUnknownName, kBadValue };
SettingResult ApplySetting(const std::string& section, const std::string& name,
                           const std::string& value, Options& options);
// The sections of the settings file that hold options, in order.
std::vector<std::string> OptionSections();

std::string UsageText();      // the short form, for a usage error
std::string HelpText();       // the usage, every option and the keys
std::string VersionText();    // name and version, one line
std::string VersionNumber();  // the version alone ("1.2.0")

constexpr int kUsageErrorExitCode = 2;

}  // namespace app
