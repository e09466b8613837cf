// The headless runner's command line and key script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runner {

struct KeyEvent {
  int frame;
  int virtual_key;
  bool down;
};

struct Shot {
  int frame;
  std::string path;
};

struct Options {
  bool help = false;     // --help: the usage and every option on stdout, nothing run
  bool version = false;  // --version
  int frames = 100000;
  bool frames_given = false;  // a replay runs to its end unless --frames is given
  std::optional<std::int64_t> clock;
  std::vector<KeyEvent> keys;
  std::vector<Shot> shots;
  std::string log_path;
  std::string wav_path;
  std::string record_path;      // --record: the run is recorded into this replay file
  std::string replay_path;      // --replay: the run plays this file back (read in Run)
  std::string language = "ja";  // --language: the texts' language or auto, the system's (a replay
                                // brings its own)
  bool language_given = false;
  std::string data_dir;  // --data; empty: found as the game finds it
  std::string save_dir;  // --save; empty: as the game's, but a playback then saves nothing
};

// The short usage, for a usage error and the head of --help.
extern const char kUsage[];

// Parses the arguments (without the program name) and reads the key script. On a fault returns
// nothing and says what is wrong in `error`.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error);

// Parses a key script: lines "F down KEY" and "F up KEY", '#' starts a comment.
bool ParseKeyScript(const std::string& text, const std::string& name, std::vector<KeyEvent>& out,
                    std::string& error);

}  // namespace runner
