// karuneo: the command line, then the SDL backend installed with what it asked for, then the same
// WinMain as everywhere.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "app/replay_hooks.h"
#include "platform/host/folders.h"
#include "platform/replay/replay.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/soft/core/folders.h"
#include "platform/soft/mixer.h"
#include "platform/soft/music/hooks.h"

namespace {

platform::sdl::Settings BackendSettings(const app::Options& options, const soft::Folders& folders) {
  using Settings = platform::sdl::Settings;
  Settings settings;
  settings.windowed = options.windowed;
  settings.vsync = options.vsync == app::Vsync::kOn    ? Settings::Vsync::kOn
                   : options.vsync == app::Vsync::kOff ? Settings::Vsync::kOff
                                                       : Settings::Vsync::kAuto;
  settings.renderer = options.renderer == app::Renderer::kGpu        ? Settings::Renderer::kGpu
                      : options.renderer == app::Renderer::kSoftware ? Settings::Renderer::kSoftware
                                                                     : Settings::Renderer::kAuto;
  settings.gamepad = options.gamepad;
  // SDL's community controller mappings, if the player keeps a copy beside the saved games.
  settings.controller_mappings_file =
      (folders.save.empty() ? std::string(".") : folders.save) + "/gamecontrollerdb.txt";
  settings.debug = options.debug;
  settings.log_path = options.log_path;
  return settings;
}

// A replay that cannot be played, or a recording that cannot be made, ends the program before
// any window with this code.
constexpr int kReplayFileExitCode = 2;

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine command_line =
      app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (command_line.action) {
    case app::Action::kHelp:
      std::fputs(app::HelpText().c_str(), stdout);
      return 0;
    case app::Action::kVersion:
      std::fputs(app::VersionText().c_str(), stdout);
      return 0;
    case app::Action::kUsageError:
      std::fprintf(stderr, "karuneo: %s\n%s", command_line.error.c_str(), app::UsageText().c_str());
      return app::kUsageErrorExitCode;
    case app::Action::kRun:
      break;
  }
  const app::Options& options = command_line.options;
  // Where the game's files are: a run folder holding bmp/ keeps everything, an install reads its
  // share/karuneo and keeps the scores in the user's data folder. The game's names stay as they
  // are.
  const soft::Folders folders =
      host::ChooseFolders(host::QueryThisProcess(options.data_dir, options.save_dir));
  soft::SetFolders(folders);
  if (const std::string problem = host::CheckSaveFolder(folders.save); !problem.empty())
    std::fprintf(stderr, "karuneo: %s\n", problem.c_str());

  // Replays: the file is read whole before anything starts.
  std::optional<replay::Replay> replay_file;
  if (!options.replay_path.empty()) {
    std::string error;
    replay_file = replay::Load(options.replay_path, error);
    if (!replay_file) {
      std::fprintf(stderr, "karuneo: %s\n", error.c_str());
      return kReplayFileExitCode;
    }
  }

  platform::sdl::Install(BackendSettings(options, folders));
  // Sound: the music's SoundFont (searched for when none is named) and the player's volumes.
  if (!options.soundfont.empty()) soft::SetSoundFontPath(options.soundfont, /*chosen=*/true);
  soft::SetVolumes(options.music_volume, options.sound_volume);

  // Replays: the recorder or the player wraps the backend just installed.
  replay::Recorder* recorder = nullptr;
  replay::Player* player = nullptr;
  if (replay_file) {
    player = replay::Player::Start(std::move(*replay_file), app::ReplayHooks(),
                                   {"karuneo", options.replay_path});
  } else if (!options.record_path.empty()) {
    std::string error;
    recorder = replay::Recorder::Start(options.record_path, "karuneo", app::ReplayHooks(), error);
    if (recorder == nullptr) {
      std::fprintf(stderr, "karuneo: %s\n", error.c_str());
      return kReplayFileExitCode;
    }
  }

  char no_arguments[] = "";
  int exit_code = WinMain(nullptr, nullptr, no_arguments, 1);

  if (player != nullptr) exit_code = player->Finish(exit_code);
  // A recording asked for and lost is not a success.
  if (recorder != nullptr && !recorder->Finish() && exit_code == 0) exit_code = 1;
  return exit_code;
}
