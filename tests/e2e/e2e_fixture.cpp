// The whole-game fixture: a scratch copy of the run folder, a run in this process with GameState
// kept after every flip, or the karuneo-headless program itself.
#include "tests/e2e/e2e_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless.h"
#include "tools/headless-runner/run.h"

namespace e2e {

namespace fs = std::filesystem;

// Builds key scripts as text, prepares a scratch copy of the game's assets as the working folder,
// and runs the game there. RunWatched parses a script and calls the runner in this process,
// recording the state after each flip in seen_; RunProgram starts the separate program through a
// shell and returns its exit code. The file helpers work on the same folder, to plant input before
// a run and read results after it.
Script& Script::Down(int frame, const char* key) {
  text_ += std::to_string(frame) + " down " + key + "\n";
  return *this;
}
Script& Script::Up(int frame, const char* key) {
  text_ += std::to_string(frame) + " up " + key + "  # released\n";
  return *this;
}
// Tap(2, "Enter") writes "2 down Enter" and then "3 up Enter" with its remark.
Script& Script::Tap(int frame, const char* key) { return Down(frame, key).Up(frame + 1, key); }

Script ToFirstStage() {
  Script script;
  script.Tap(2, "Enter").Tap(kStartFrame, "Enter");
  return script;
}

void WholeGameTest::SetUp() {
  const char* env = std::getenv("KARUNEO_RUN_DIR");
  const fs::path assets = env != nullptr ? env : KARUNEO_ASSETS;
  ASSERT_TRUE(scratch_.ok());
  dir_ = scratch_.string();
  for (const char* folder : {"bmp", "wave", "midi"}) {
    std::error_code error;
    // The error_code form does not throw, so a missing folder is reported with its path.
    fs::copy(assets / folder, fs::path(dir_) / folder, fs::copy_options::recursive, error);
    ASSERT_FALSE(error) << "the game's assets in " << (assets / folder) << ": " << error.message();
  }
  // Entered only after the copying, so a relative asset path still resolves from the starting
  // folder.
  in_scratch_.emplace(scratch_.path());
  ASSERT_TRUE(in_scratch_->ok());
}

int WholeGameTest::RunWatched(const Script& script, int frames) {
  runner::Options options;
  options.frames = frames;
  std::string error;
  EXPECT_TRUE(runner::ParseKeyScript(script.text(), "script", options.keys, error)) << error;
  // A test may run the game more than once; each run has to count its frames from 0 again.
  seen_.clear();
  return runner::Run(options, [this](int frame) {
    EXPECT_EQ(frame, static_cast<int>(seen_.size()));
    // A copy is kept, because the game goes on changing GameState.
    seen_.push_back(Seen{GameState, headless::NowMilliseconds()});
  });
}

int WholeGameTest::RunProgram(const std::string& arguments, const std::string& limits) {
  // The limits run in the same shell, after the change of folder, so they bind the program as
  // well.
  const std::string command = "cd '" + dir_ + "' && " + limits + "'" + KARUNEO_HEADLESS + "' " +
                              arguments + " 2>stderr.txt";
  const int status = std::system(command.c_str());
  // -1 means that the shell did not exit normally; it lies outside the range of exit codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string WholeGameTest::ReadFile(const std::string& name) const {
  // Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty
  // string.
  std::ifstream in(dir_ + "/" + name, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

void WholeGameTest::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
}

bool WholeGameTest::Exists(const std::string& name) const {
  return fs::exists(fs::path(dir_) / name);
}

}  // namespace e2e
