// The runner's arguments and key script parsed into its options, with errors that name the line.
#include "tools/headless-runner/options.h"

#include <climits>
#include <sstream>

#include "platform/replay/lines.h"
#include "platform/texts.h"

namespace runner {
namespace {

// The separator depends on whether the list is still empty, so the first name gets none and the
// text never starts or ends with a comma.
std::string LanguageList() {
  std::string list;
  for (const std::string& language : platform::TextLanguages())
    list += (list.empty() ? "" : ", ") + language;
  return list;
}

// Parses into a wider type bounded by 0 and INT_MAX, so the cast to int cannot change the value.
// On failure out keeps what it held.
bool ParseFrame(const std::string& text, int& out) {
  long long value = 0;
  if (!replay::ParseInteger(text, 0, INT_MAX, value)) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

// Appended to the errors for an unknown flag or a missing value; errors about a bad value leave it
// out. It is kept in step with the flags in ParseArguments by hand.
const char kUsage[] =
    "usage: karuneo-headless [--frames N] [--clock T] [--keys FILE] [--shot F:PATH.png]... "
    "[--log PATH] [--wav PATH] [--language LANG] [--record FILE | --replay FILE] [--data DIR] "
    "[--save DIR]";

// Stops at the first bad line. Events are appended as they are read, so after a false return out
// still holds those of the earlier lines.
bool ParseKeyScript(const std::string& text, const std::string& name, std::vector<KeyEvent>& out,
                    std::string& error) {
  std::istringstream lines(text);
  std::string line;
  // The counter advances in the loop header, so blank and comment lines count too and the number
  // in an error matches the file.
  for (int number = 1; std::getline(lines, line); ++number) {
    // With a comment, the erase takes a trailing carriage return along; without one, the next line
    // strips it.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string_view> words = replay::Words(line);
    if (words.empty()) continue;
    const std::string where = name + ":" + std::to_string(number) + ": ";
    if (words.size() != 3) {
      error = where + "expected 'F down KEY' or 'F up KEY'";
      return false;
    }
    // A key script's lines are a replay's key records.
    replay::Record record;
    if (std::string bad = replay::ParseRecord(line, record, replay::Allowed::kKeysOnly);
        !bad.empty()) {
      error = where + bad;
      return false;
    }
    // Anything but a key-down is stored as a release, which relies on kKeysOnly above letting only
    // key records through.
    out.push_back({record.frame, record.virtual_key, record.kind == replay::Kind::kKeyDown});
  }
  return true;
}

// Returns nullopt with error set at the first problem. Checks between flags wait until the loop is
// done, so flags may come in any order. A repeated flag overrides its earlier value, except --shot
// and --keys, which add up.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  Options options;
  for (const std::string& arg : args) {
    // Asked for anywhere, help and the version are all that is done.
    if (arg == "--help") options.help = true;
    if (arg == "--version" && !options.help) options.version = true;
  }
  // Leaves before any flag is checked, so no key script is read and an unknown flag beside --help
  // goes unreported.
  if (options.help || options.version) return options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Tested before the value, so an unknown last argument is called unknown rather than short of
    // a value. The final else below takes whatever is left as --wav, so a flag added here needs
    // its own branch.
    const bool known = flag == "--frames" || flag == "--clock" || flag == "--keys" ||
                       flag == "--shot" || flag == "--log" || flag == "--wav" ||
                       flag == "--record" || flag == "--replay" || flag == "--language" ||
                       flag == "--data" || flag == "--save";
    if (!known) {
      error = "unknown argument '" + flag + "'\n" + kUsage;
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = flag + " needs a value\n" + kUsage;
      return std::nullopt;
    }
    // Steps over the value so the loop resumes at the next flag. The value is taken as it stands,
    // even if it begins with dashes.
    const std::string& value = args[++i];
    // Every value names something: an empty one would quietly do nothing.
    if (value.empty()) {
      error = flag + " needs a value, not ''";
      return std::nullopt;
    }
    if (flag == "--frames") {
      if (!ParseFrame(value, options.frames)) {
        error = "--frames needs a whole number of frames, not '" + value + "'";
        return std::nullopt;
      }
      options.frames_given = true;
    } else if (flag == "--clock") {
      long long seconds = 0;
      // A recording made from there can run its longest and still be played back.
      if (!replay::ParseInteger(value, -replay::kMaxStartSeconds, replay::kMaxStartSeconds,
                                seconds)) {
        error = "--clock needs calendar seconds from " + std::to_string(-replay::kMaxStartSeconds) +
                " to " + std::to_string(replay::kMaxStartSeconds) + ", not '" + value + "'";
        return std::nullopt;
      }
      options.clock = seconds;
    } else if (flag == "--keys") {
      std::string text;
      if (!replay::ReadLinesFile(value, "the key script", text, error) ||
          !ParseKeyScript(text, value, options.keys, error))
        return std::nullopt;
    } else if (flag == "--shot") {
      // Splits at the first colon, so the path may hold more: 3:C:/a.png gives frame 3 and
      // C:/a.png.
      const auto colon = value.find(':');
      Shot shot{};
      if (colon == std::string::npos || colon + 1 >= value.size() ||
          !ParseFrame(value.substr(0, colon), shot.frame)) {
        error = "--shot needs F:PATH.png, not '" + value + "'";
        return std::nullopt;
      }
      shot.path = value.substr(colon + 1);
      options.shots.push_back(shot);
    } else if (flag == "--log") {
      options.log_path = value;
    } else if (flag == "--record") {
      options.record_path = value;
    } else if (flag == "--replay") {
      options.replay_path = value;
    } else if (flag == "--data") {
      options.data_dir = value;
    } else if (flag == "--save") {
      options.save_dir = value;
    } else if (flag == "--language") {
      if (value != "auto" && !platform::HasTextLanguage(value)) {
        error = "--language needs auto or one of " + LanguageList() + ", not '" + value + "'";
        return std::nullopt;
      }
      options.language = value;
      // Noted apart from the value so that an explicit auto also counts as given in the replay
      // check.
      options.language_given = true;
    } else {
      options.wav_path = value;
    }
  }
  // A shot past the frames the run is given would never be taken.
  if (options.frames_given) {
    for (const Shot& shot : options.shots) {
      // Frames count from 0: --frames 10 runs 0 to 9, so a shot at 9 passes and one at 10 is
      // refused.
      if (shot.frame >= options.frames) {
        error =
            "--shot " + std::to_string(shot.frame) + ":" + shot.path + " is past the run: " +
            (options.frames == 0 ? std::string("--frames 0 runs no frame")
                                 : "--frames " + std::to_string(options.frames) +
                                       " runs frames 0 to " + std::to_string(options.frames - 1));
        return std::nullopt;
      }
    }
  }
  // A replay brings its own keys and clock.
  if (!options.replay_path.empty()) {
    // Picks the first clash in this order, so only one flag is named even when several conflict.
    const char* clash = !options.record_path.empty() ? "--record"
                        : !options.keys.empty()      ? "--keys"
                        : options.clock              ? "--clock"
                        : options.language_given     ? "--language"
                                                     : nullptr;
    if (clash != nullptr) {
      error = std::string("--replay cannot be used with ") + clash;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace runner
