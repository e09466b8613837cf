// The session runner both programs share: what was one copy in each of them.
#include "app/session.h"

#include <cstdio>
#include <optional>

#include "app/app.h"
#include "app/replay_hooks.h"
#include "platform/host/language.h"
#include "platform/replay/replay.h"
#include "platform/texts.h"

namespace app {

std::string SystemLanguage() { return platform::LanguageForSystem(host::SystemLanguages()); }

int RunSession(const Session& session) {
  const char* program = session.program.c_str();
  // Replays: the file is read whole before anything starts.
  std::optional<replay::Replay> replay_file;
  if (!session.replay_path.empty()) {
    std::string error;
    replay_file = replay::Load(session.replay_path, error);
    if (!replay_file) {
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
      return kReplayFileExitCode;
    }
  }

  // The texts' language, before anything can show one: a replay plays in its own.
  std::string language = session.language == "auto" ? SystemLanguage() : session.language;
  if (replay_file) language = replay_file->language;
  if (!platform::SetTextLanguage(language)) {
    std::fprintf(stderr, "%s: %s: played in language '%s', which this program does not have\n",
                 program, session.replay_path.c_str(), language.c_str());
    return kReplayFileExitCode;
  }
  replay::GameHooks hooks = ReplayHooks();
  hooks.language = language;

  if (session.install) session.install(replay_file.has_value());

  // Replays: the recorder or the player wraps the backend just installed.
  replay::Player* player = nullptr;
  replay::Recorder* recorder = nullptr;
  if (replay_file) {
    player = replay::Player::Start(std::move(*replay_file), hooks,
                                   {session.program, session.replay_path, session.keep_saves});
  } else if (!session.record_path.empty()) {
    std::string error;
    recorder = replay::Recorder::Start(session.record_path, session.program, hooks, error);
    if (recorder == nullptr) {
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
      return kReplayFileExitCode;
    }
  }

  char no_arguments[] = "";
  int exit_code = WinMain(nullptr, nullptr, no_arguments, 1);

  if (player != nullptr) exit_code = player->Finish(exit_code);
  // A recording asked for and lost is not a success.
  if (recorder != nullptr && !recorder->Finish(exit_code) && exit_code == 0) exit_code = 1;
  if (session.finish) exit_code = session.finish(exit_code);
  return exit_code;
}

}  // namespace app
