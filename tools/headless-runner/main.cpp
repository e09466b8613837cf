// karuneo-headless: the real WinMain on the headless backend, in the working directory it is
// started from. Same arguments, same files, same output.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/headless/headless.h"
#include "platform/text.h"
#include "tools/headless-runner/options.h"

namespace {

constexpr int kUsageExitCode = 2;

bool WriteLog(const std::string& path) {
  std::ofstream log(path, std::ios::binary);
  for (const std::string& line : headless::DebugLines()) {
    std::string text = Cp932ToUtf8(line);
    if (text.empty() || text.back() != '\n') text.push_back('\n');
    log << text;
  }
  for (const headless::Box& box : headless::MessageBoxes())
    log << "[message box] " << Cp932ToUtf8(box.caption) << ": " << Cp932ToUtf8(box.text) << '\n';
  return static_cast<bool>(log);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options =
      runner::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "karuneo-headless: %s\n", error.c_str());
    return kUsageExitCode;
  }

  headless::Options setup;
  if (options->clock) setup.clock_start_seconds = *options->clock;
  headless::Install(setup);
  for (const runner::KeyEvent& key : options->keys)
    headless::ScheduleKey(key.frame, key.virtual_key, key.down);
  headless::ScheduleClose(options->frames);
  if (!options->shots.empty()) {
    headless::OnPresent([&](int frame, const platform::Picture& picture) {
      for (const runner::Shot& shot : options->shots) {
        if (shot.frame != frame) continue;
        if (!headless::SavePng(shot.path, headless::LastPictureRgb(), picture.width,
                               picture.height)) {
          std::fprintf(stderr, "karuneo-headless: cannot write '%s'\n", shot.path.c_str());
        }
      }
    });
  }
  if (!options->wav_path.empty()) headless::StartAudioCapture();

  char command_line[] = "";
  const int exit_code = WinMain(nullptr, nullptr, command_line, 1);

  if (!options->log_path.empty() && !WriteLog(options->log_path))
    std::fprintf(stderr, "karuneo-headless: cannot write '%s'\n", options->log_path.c_str());
  if (!options->wav_path.empty() &&
      !headless::SaveWav(options->wav_path, headless::CapturedAudio()))
    std::fprintf(stderr, "karuneo-headless: cannot write '%s'\n", options->wav_path.c_str());
  return exit_code;
}
