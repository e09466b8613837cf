// Run: the headless backend set up from the options, the real WinMain, then the log, the shots
// and the captured audio written out.
#include "tools/headless-runner/run.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/replay_hooks.h"
#include "platform/headless/headless.h"
#include "platform/replay/replay.h"
#include "platform/text.h"

namespace runner {
namespace {

// A replay that cannot be played, or a recording that cannot be made.
constexpr int kReplayFileExitCode = 2;

bool WriteLog(const std::string& path) {
  std::ofstream log(path, std::ios::binary);
  // A line may come in several pieces ("...[", the file name, "\n"), so the pieces are joined
  // as the debugger shows them and only the end is closed with a line feed.
  std::string output;
  for (const std::string& piece : headless::DebugLines()) output += piece;
  std::string text = Cp932ToUtf8(output);
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  log << text;
  for (const headless::Box& box : headless::MessageBoxes())
    log << "[message box] " << Cp932ToUtf8(box.caption) << ": " << Cp932ToUtf8(box.text) << '\n';
  return static_cast<bool>(log);
}

}  // namespace

int Run(const Options& options, const FrameWatcher& watcher) {
  std::optional<replay::Replay> replay_file;
  if (!options.replay_path.empty()) {
    std::string error;
    replay_file = replay::Load(options.replay_path, error);
    if (!replay_file) {
      std::fprintf(stderr, "karuneo-headless: %s\n", error.c_str());
      return kReplayFileExitCode;
    }
  }

  headless::Options setup;
  if (options.clock) setup.clock_start_seconds = *options.clock;
  headless::Install(setup);
  for (const KeyEvent& key : options.keys)
    headless::ScheduleKey(key.frame, key.virtual_key, key.down);
  if (!replay_file || options.frames_given) headless::ScheduleClose(options.frames);
  headless::OnPresent([&](int frame, const platform::Picture& picture) {
    for (const Shot& shot : options.shots) {
      if (shot.frame == frame &&
          !headless::SavePng(shot.path, headless::LastPictureRgb(), picture.width, picture.height))
        std::fprintf(stderr, "karuneo-headless: cannot write '%s'\n", shot.path.c_str());
    }
    if (watcher) watcher(frame);
  });
  if (!options.wav_path.empty()) headless::StartAudioCapture();

  // Replays wrap the headless backend; a played-back run writes its score files as a live one.
  replay::Player* player = nullptr;
  replay::Recorder* recorder = nullptr;
  if (replay_file) {
    player = replay::Player::Start(std::move(*replay_file), app::ReplayHooks(),
                                   {"karuneo-headless", options.replay_path, true});
  } else if (!options.record_path.empty()) {
    std::string error;
    recorder =
        replay::Recorder::Start(options.record_path, "karuneo-headless", app::ReplayHooks(), error);
    if (recorder == nullptr) {
      std::fprintf(stderr, "karuneo-headless: %s\n", error.c_str());
      return kReplayFileExitCode;
    }
  }

  char command_line[] = "";
  int exit_code = WinMain(nullptr, nullptr, command_line, 1);
  if (player != nullptr) exit_code = player->Finish(exit_code);
  if (recorder != nullptr && !recorder->Finish() && exit_code == 0) exit_code = 1;

  if (!options.log_path.empty() && !WriteLog(options.log_path))
    std::fprintf(stderr, "karuneo-headless: cannot write '%s'\n", options.log_path.c_str());
  if (!options.wav_path.empty() && !headless::SaveWav(options.wav_path, headless::CapturedAudio()))
    std::fprintf(stderr, "karuneo-headless: cannot write '%s'\n", options.wav_path.c_str());
  return exit_code;
}

}  // namespace runner
