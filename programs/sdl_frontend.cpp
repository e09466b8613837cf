// The SDL backend installed with what the player asked for.
#include "programs/sdl_frontend.h"

#include <string>

#include "platform/sdl/sdl_backend.h"
#include "platform/soft/core/folders.h"
#include "platform/soft/mixer.h"
#include "platform/soft/music/hooks.h"

namespace programs {
namespace {

platform::sdl::Settings BackendSettings(const app::Options& options, const host::Folders& folders) {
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

void Install(const app::Options& options, const app::SettingsFile& settings,
             const host::Folders& folders) {
  soft::SetFolders(folders);
  platform::sdl::Settings backend = BackendSettings(options, folders);
  for (const app::KeyBinding& binding : settings.keys)
    for (const int scancode : binding.scancodes) backend.keys.emplace_back(scancode, binding.vk);
  platform::sdl::Install(backend);
  // Sound: the music's SoundFont (searched for when none is named) and the player's volumes.
  if (!options.soundfont.empty()) soft::SetSoundFontPath(options.soundfont, /*chosen=*/true);
  soft::SetVolumes(options.music_volume, options.sound_volume);
}

}  // namespace

app::Frontend SdlFrontend() {
  return app::Frontend{&platform::sdl::ScancodeOfName, &Install, &platform::sdl::LogLost};
}

}  // namespace programs
