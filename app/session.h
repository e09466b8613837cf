// One session of the game, the same for every program: the replay read, the backend installed,
// the recorder or player started around it, WinMain run and the exit code settled.
#pragma once

#include <functional>
#include <string>

namespace app {

// A replay that cannot be played, or a recording that cannot be made, ends the program before
// any window with this code.
constexpr int kReplayFileExitCode = 2;

struct Session {
  std::string program;      // begins every line the session writes on stderr
  std::string replay_path;  // plays this replay back
  std::string record_path;  // records the session into this file (when no replay plays)
  bool keep_saves = false;  // a played-back session writes its score files as a live one
  // The texts' language: a code ("ja", "en") or "auto", the system's. A replay plays in its own.
  std::string language = "ja";
  // Installs the program's backend and what goes with it; told whether a replay will play.
  std::function<void(bool replaying)> install;
  // After the game, with the exit code so far; returns the program's. Not called when the
  // session ended before the game.
  std::function<int(int exit_code)> finish;
};

// The language `auto` stands for on this system.
std::string SystemLanguage();

// Returns the program's exit code: kReplayFileExitCode for a replay or recording that cannot be
// had (or a replay in a language the program does not have), else the game's, the player's 3 for a
// playback that parted, or 1 for a lost recording.
int RunSession(const Session& session);

}  // namespace app
