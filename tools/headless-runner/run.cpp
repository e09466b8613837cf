// Run: the headless backend set up from the options, the real WinMain, then the log, the shots
// and the captured audio written out.
#include "tools/headless-runner/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/session.h"
#include "platform/headless/headless.h"
#include "platform/host/folders.h"
#include "platform/host/open_file.h"
#include "platform/soft/core/folders.h"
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

// One line for an output that was not written, with the system's reason when there is one.
void SayNotWritten(const std::string& path, int error) {
  if (error != 0)
    std::fprintf(stderr, "karuneo-headless: cannot write '%s': %s\n", path.c_str(),
                 host::OpenFailure(error).c_str());
  else
    std::fprintf(stderr, "karuneo-headless: cannot write '%s'\n", path.c_str());
}

}  // namespace

std::string HelpText() {
  return std::string(kUsage) +
         "\n\n"
         "Runs the game without a window, on a virtual clock, from a key script or a replay.\n"
         "\n"
         "  --frames N        stop before frame N (a replay runs to its end without it)\n"
         "  --clock T         the clock starts at calendar second T\n"
         "  --keys FILE       a key script: lines 'F down KEY' and 'F up KEY'\n"
         "  --shot F:PATH     frame F as a PNG picture (may be given more than once)\n"
         "  --log PATH        the debug output and message boxes\n"
         "  --wav PATH        the sound as a wave file\n"
         "  --language LANG   the texts' language: ja (the default), en or auto\n"
         "  --record FILE     record the run as a replay\n"
         "  --replay FILE     play a replay back\n"
         "  --data DIR        read the pictures, sounds and music from DIR\n"
         "  --save DIR        keep the score files in DIR; a replay writes them only here\n"
         "  --help            this text\n"
         "  --version         the version\n"
         "\n"
         "The folders are the game's: a working folder that holds bmp/ keeps everything, else the\n"
         "data is found beside the program. Exit codes: 0 done, 1 the game or an output failed,\n"
         "2 bad arguments or a replay that cannot be played, 3 a playback that parts from its\n"
         "recording.\n";
}

std::string VersionText() { return "karuneo-headless " + app::VersionNumber() + "\n"; }

int Run(const Options& options, const FrameWatcher& watcher) {
  if (options.help || options.version) {
    std::fputs((options.help ? HelpText() : VersionText()).c_str(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "karuneo-headless: write error: %s\n", std::strerror(errno));
    return 1;
  }
  app::Session session;
  session.program = "karuneo-headless";
  session.replay_path = options.replay_path;
  session.record_path = options.record_path;
  // A playback writes the game's files only where it is told to: elsewhere they are the player's.
  session.keep_saves = !options.save_dir.empty();
  // The game's folders, found as the game finds them.
  const soft::Folders folders = host::WithOptions(host::ChooseFolders(host::QueryThisProcess()),
                                                  options.data_dir, options.save_dir);
  soft::SetFolders(folders);
  if (options.replay_path.empty() || session.keep_saves) {
    if (const std::string problem = host::CheckSaveFolder(folders.save); !problem.empty())
      std::fprintf(stderr, "karuneo-headless: %s\n", problem.c_str());
  }
  session.language = options.language;
  // Outputs asked for and not written: the run is then not a success.
  auto lost = std::make_shared<bool>(false);
  auto shot_taken = std::make_shared<std::vector<bool>>(options.shots.size(), false);
  auto frames_run = std::make_shared<int>(0);
  session.install = [&, lost](bool replaying) {
    headless::Options setup;
    if (options.clock) setup.clock_start_seconds = *options.clock;
    headless::Install(setup);
    for (const KeyEvent& key : options.keys)
      headless::ScheduleKey(key.frame, key.virtual_key, key.down);
    // A replay runs to its end unless --frames is given.
    if (!replaying || options.frames_given) headless::ScheduleClose(options.frames);
    headless::OnPresent(
        [&, lost, shot_taken, frames_run](int frame, const platform::Picture& picture) {
          *frames_run = frame + 1;
          for (std::size_t i = 0; i < options.shots.size(); ++i) {
            const Shot& shot = options.shots[i];
            if (shot.frame != frame) continue;
            (*shot_taken)[i] = true;
            errno = 0;
            if (!headless::SavePng(shot.path, headless::LastPictureRgb(), picture.width,
                                   picture.height)) {
              SayNotWritten(shot.path, errno);
              *lost = true;
            }
          }
          if (watcher) watcher(frame);
        });
    if (!options.wav_path.empty()) headless::StartAudioCapture();
  };
  session.finish = [&, lost, shot_taken, frames_run](int exit_code) {
    errno = 0;
    if (!options.log_path.empty() && !WriteLog(options.log_path)) {
      SayNotWritten(options.log_path, errno);
      *lost = true;
    }
    errno = 0;
    if (!options.wav_path.empty() &&
        !headless::SaveWav(options.wav_path, headless::CapturedAudio())) {
      SayNotWritten(options.wav_path, errno);
      *lost = true;
    }
    // A shot of a frame the run never reached (it ended early, or a replay is shorter) is lost
    // too; a game that failed has already said why.
    for (std::size_t i = 0; exit_code == 0 && i < options.shots.size(); ++i) {
      if ((*shot_taken)[i]) continue;
      std::fprintf(stderr,
                   "karuneo-headless: no frame %d for '%s': the run ended after %d frames\n",
                   options.shots[i].frame, options.shots[i].path.c_str(), *frames_run);
      *lost = true;
    }
    return exit_code == 0 && *lost ? 1 : exit_code;
  };
  return app::RunSession(session);
}

}  // namespace runner
