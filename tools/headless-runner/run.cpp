// Run: the headless backend set up from the options, the real WinMain, then the log, the shots
// and the captured audio written out.
#include "tools/headless-runner/run.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/session.h"
#include "platform/headless/headless.h"
#include "platform/host/open_file.h"
#include "platform/text.h"

namespace runner {
namespace {

bool WriteLog(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(host::OpenFile(path, "wb"), &std::fclose);
  if (!file) return false;
  std::string log;
  // A line may come in several pieces ("...[", the file name, "\n"), so the pieces are joined
  // as the debugger shows them and only the end is closed with a line feed.
  std::string output;
  for (const std::string& piece : headless::DebugLines()) output += piece;
  std::string text = Cp932ToUtf8(output);
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  log += text;
  for (const headless::Box& box : headless::MessageBoxes())
    log += "[message box] " + Cp932ToUtf8(box.caption) + ": " + Cp932ToUtf8(box.text) + '\n';
  const bool written = std::fwrite(log.data(), 1, log.size(), file.get()) == log.size();
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace

int Run(const Options& options, const FrameWatcher& watcher) {
  app::Session session;
  session.program = "karuneo-headless";
  session.replay_path = options.replay_path;
  session.record_path = options.record_path;
  session.keep_saves = true;
  session.language = options.language;
  // Outputs asked for and not written: the run is then not a success.
  // (A shot of a frame the run never reaches is not one: playbacks and tests stop early.)
  auto lost = std::make_shared<bool>(false);
  session.install = [&, lost](bool replaying) {
    headless::Options setup;
    if (options.clock) setup.clock_start_seconds = *options.clock;
    headless::Install(setup);
    for (const KeyEvent& key : options.keys)
      headless::ScheduleKey(key.frame, key.virtual_key, key.down);
    // A replay runs to its end unless --frames is given.
    if (!replaying || options.frames_given) headless::ScheduleClose(options.frames);
    headless::OnPresent([&, lost](int frame, const platform::Picture& picture) {
      for (const Shot& shot : options.shots) {
        if (shot.frame == frame && !headless::SavePng(shot.path, headless::LastPictureRgb(),
                                                      picture.width, picture.height)) {
          std::fprintf(stderr, "karuneo-headless: cannot write '%s'\n", shot.path.c_str());
          *lost = true;
        }
      }
      if (watcher) watcher(frame);
    });
    if (!options.wav_path.empty()) headless::StartAudioCapture();
  };
  session.finish = [&, lost](int exit_code) {
    if (!options.log_path.empty() && !WriteLog(options.log_path)) {
      std::fprintf(stderr, "karuneo-headless: cannot write '%s'\n", options.log_path.c_str());
      *lost = true;
    }
    if (!options.wav_path.empty() &&
        !headless::SaveWav(options.wav_path, headless::CapturedAudio())) {
      std::fprintf(stderr, "karuneo-headless: cannot write '%s'\n", options.wav_path.c_str());
      *lost = true;
    }
    return exit_code == 0 && *lost ? 1 : exit_code;
  };
  return app::RunSession(session);
}

}  // namespace runner
