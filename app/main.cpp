// karuneo: the command line over the settings file, then the session every program runs, on the
// SDL backend installed with what they asked for.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/session.h"
#include "app/settings.h"
#include "platform/host/console.h"
#include "platform/host/folders.h"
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

// Output that did not reach its file is a failure, in one line (as the GNU tools say it).
int FinishStdout() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "karuneo: write error: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine command_line = app::ParseCommandLine(host::ProgramArguments(argc, argv));
  // A windowed program may have no console to answer in (Windows): then the answer is a box.
  switch (command_line.action) {
    case app::Action::kHelp:
      if (!host::ConnectConsole()) host::ShowTextBox(app::HelpText(), false);
      std::fputs(app::HelpText().c_str(), stdout);
      return FinishStdout();
    case app::Action::kVersion:
      if (!host::ConnectConsole()) host::ShowTextBox(app::VersionText(), false);
      std::fputs(app::VersionText().c_str(), stdout);
      return FinishStdout();
    case app::Action::kUsageError: {
      const std::string text = "karuneo: " + command_line.error + "\n" + app::UsageText();
      if (!host::ConnectConsole()) host::ShowTextBox(text, true);
      std::fputs(text.c_str(), stderr);
      return app::kUsageErrorExitCode;
    }
    case app::Action::kRun:
      break;
  }
  // The settings file lies under the command line: parsed again over it, the command line wins.
  const app::SettingsFile settings =
      app::LoadSettings(command_line.options.config_path, &platform::sdl::ScancodeOfName);
  for (const std::string& problem : settings.problems)
    std::fprintf(stderr, "karuneo: %s\n", problem.c_str());
  const app::Options options =
      app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), settings.options)
          .options;
  // Where the game's files are: a run folder holding bmp/ keeps everything, an install reads its
  // share/karuneo and keeps the scores in the user's data folder. The game's names stay as they
  // are.
  const soft::Folders folders =
      host::ChooseFolders(host::QueryThisProcess(options.data_dir, options.save_dir));
  soft::SetFolders(folders);
  if (const std::string problem = host::CheckSaveFolder(folders.save); !problem.empty())
    std::fprintf(stderr, "karuneo: %s\n", problem.c_str());

  app::Session session;
  session.program = "karuneo";
  session.replay_path = options.replay_path;
  session.record_path = options.record_path;
  session.install = [&](bool /*replaying*/) {
    platform::sdl::Settings backend = BackendSettings(options, folders);
    for (const app::KeyBinding& binding : settings.keys)
      for (const int scancode : binding.scancodes) backend.keys.emplace_back(scancode, binding.vk);
    platform::sdl::Install(backend);
    // Sound: the music's SoundFont (searched for when none is named) and the player's volumes.
    if (!options.soundfont.empty()) soft::SetSoundFontPath(options.soundfont, /*chosen=*/true);
    soft::SetVolumes(options.music_volume, options.sound_volume);
  };
  // A log asked for and lost is not a success.
  session.finish = [](int exit_code) {
    return exit_code == 0 && platform::sdl::LogLost() ? 1 : exit_code;
  };
  return app::RunSession(session);
}
