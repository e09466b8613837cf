// Whole runs in a temporary copy of the game's folder: in this process through the runner's
// Run (watching GameState after every flip), or as the karuneo-headless program.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/state.h"
#include "tests/support/temp_dir.h"
#include "tools/headless-runner/options.h"

namespace e2e {

// A key script, written as the runner reads it.
class Script {
 public:
  Script& Down(int frame, const char* key);
  Script& Up(int frame, const char* key);
  Script& Tap(int frame, const char* key);  // down at `frame`, up at the next
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// What a watched run saw after each flip.
struct Seen {
  GameStateRecord state;
  long long clock_ms;
};

class WholeGameTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Runs WinMain in this process; `seen_` gets one entry per frame.
  int RunWatched(const Script& script, int frames);
  // Runs the karuneo-headless program in the folder with these arguments; `limits` are shell
  // commands run first in the program's own shell ("ulimit -f 0; ").
  int RunProgram(const std::string& arguments, const std::string& limits = "");

  std::string ReadFile(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& bytes) const;
  bool Exists(const std::string& name) const;

  std::string dir_;  // the copy of the game's folder, and the working folder
  std::vector<Seen> seen_;

 private:
  test_support::TempDir scratch_{"karuneo-e2e"};
  std::optional<test_support::WorkingDir> in_scratch_;
};

// Title left at frame 3 (the missing hi-score file costs 2 s), story in frames 4 to 53, menu from
// 54; Enter at frame 60 starts item 0, so play runs from frame 61 with the stage clock on a
// whole second.
constexpr int kMenuFrame = 54;
constexpr int kStartFrame = 60;
constexpr int kFirstPlayFrame = 61;
Script ToFirstStage();

}  // namespace e2e
