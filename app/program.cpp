// The game's program: the command line over the settings file, the folders, then the session every
// program runs, on the backend its entry installs.
#include "app/program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/session.h"
#include "platform/host/console.h"
#include "platform/host/language.h"
#include "platform/host/open_file.h"
#include "platform/text.h"
#include "platform/texts.h"

namespace app {
namespace {

// Output that did not reach its file is a failure, in one line (as the GNU tools say it).
int FinishStdout() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "karuneo: write error: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, const Frontend& frontend) {
  const CommandLine command_line = ParseCommandLine(arguments);
  // A windowed program may have no console to answer in (Windows): then the answer is a box.
  switch (command_line.action) {
    case Action::kHelp:
      if (!host::ConnectConsole()) host::ShowTextBox(HelpText(), false);
      std::fputs(HelpText().c_str(), stdout);
      return FinishStdout();
    case Action::kVersion:
      if (!host::ConnectConsole()) host::ShowTextBox(VersionText(), false);
      std::fputs(VersionText().c_str(), stdout);
      return FinishStdout();
    case Action::kUsageError: {
      const std::string text = "karuneo: " + command_line.error + "\n" + UsageText();
      if (!host::ConnectConsole()) host::ShowTextBox(text, true);
      std::fputs(text.c_str(), stderr);
      return kUsageErrorExitCode;
    }
    case Action::kRun:
      break;
  }
  // Where the game's files are: a run folder holding bmp/ keeps everything, an install reads its
  // share/karuneo and keeps the scores in the user's data folder. The game's names stay as they
  // are.
  const host::Folders chosen = host::ChooseFolders(host::QueryThisProcess());
  // A program whose standard error no one sees keeps it in the log from here on, and says in a
  // box what the player must know.
  const bool unseen = host::RouteStandardError(chosen.log_file);
  // The settings file lies under the command line: parsed again over it, the command line wins.
  const SettingsFile settings =
      LoadSettings(command_line.options.config_path, chosen.settings_file, frontend.key_lookup);
  for (const std::string& problem : settings.problems)
    std::fprintf(stderr, "karuneo: %s\n", problem.c_str());
  const Options options = ParseCommandLine(arguments, settings.options).options;
  const host::Folders folders = host::WithOptions(chosen, options.data_dir, options.save_dir);
  // The boxes below speak the player's language, as the game's own do (the session chooses again,
  // for a replay in the replay's own).
  platform::SetTextLanguage(options.language == "auto"
                                ? platform::LanguageForSystem(host::SystemLanguages())
                                : options.language);
  // Without its pictures the game could only fail once for each of them: said once, before it
  // starts.
  const std::string pictures = (folders.data.empty() ? std::string(".") : folders.data) + "/bmp";
  if (!host::IsFolder(host::PathFromUtf8(pictures))) {
    const std::string problem =
        "cannot find the game's pictures: " + host::ShownPath(pictures) + " is not a folder";
    std::fprintf(stderr, "karuneo: %s\n", problem.c_str());
    if (unseen) {
      // TRANSLATORS: the first line of a box when the game's files are missing; the reason,
      // with the folder, follows in English.
      const char* lead = Tr("ゲームの画像が見つかりません。");
      host::ShowProblemBox(Cp932ToUtf8(lead) + "\n\n" + problem);
    }
    return 1;
  }
  if (const std::string problem = host::CheckSaveFolder(folders.save); !problem.empty()) {
    std::fprintf(stderr, "karuneo: %s\n", problem.c_str());
    // The scores and screenshots will not be kept: the player hears of it once, at the start.
    if (unseen) {
      // TRANSLATORS: the first line of a box at the start when the save folder cannot be
      // written; the game still plays. The reason, with the folder, follows in English.
      const char* lead = Tr("スコアとスクリーンショットは保存されません。");
      host::ShowProblemBox(Cp932ToUtf8(lead) + "\n\n" + problem);
    }
  }

  Session session;
  session.program = "karuneo";
  session.replay_path = options.replay_path;
  session.record_path = options.record_path;
  session.language = options.language;
  session.install = [&](bool /*replaying*/) { frontend.install(options, settings, folders); };
  // A log asked for and lost is not a success.
  session.finish = [&](int exit_code) {
    return exit_code == 0 && frontend.output_lost && frontend.output_lost() ? 1 : exit_code;
  };
  return RunSession(session);
}

}  // namespace app
