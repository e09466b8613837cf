// The game fixture: headless backend, recording layers, a window for the keys, a fresh GameState
// and a temporary working directory.
#include "tests/game/game_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless.h"
#include "platform/window.h"
#include "tests/support/display.h"

namespace game_test {
namespace {

// Takes every waiting message without dispatching it. The key state changes when its message is
// taken, so a pushed key counts only after this.
void Pump() {
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace

void GameTest::SetUp() {
  // The backend must be in place before the window opens on it. A failed ASSERT in here ends the
  // set-up, and the test body is not run.
  headless::Install({});
  ASSERT_NE(test_support::OpenTestWindow("test", 0), nullptr);
  fake::Reset();
  GameState = GameStateRecord{};
  ASSERT_TRUE(scratch_.ok() && in_scratch_.ok());
  dir_ = scratch_.string();
}

void GameTest::Hold(int virtual_key) {
  platform::Event event{platform::EventKind::kKeyDown};
  event.virtual_key = virtual_key;
  headless::PushEvent(event);
  Pump();
}

void GameTest::Let(int virtual_key) {
  platform::Event event{platform::EventKind::kKeyUp};
  event.virtual_key = virtual_key;
  headless::PushEvent(event);
  Pump();
}

void GameTest::Frames(int count) {
  for (int i = 0; i < count; ++i) GameFrame();
}

void GameTest::StartPlay(int stage) {
  // StartStage takes no argument and works from the stage it finds in GameState, so the number
  // goes in first.
  GameState.iStage = stage;
  the_game.StartStage();
}

long long GameTest::Now() { return headless::NowMilliseconds(); }

std::string GameTest::ReadFile(const std::string& name) const {
  // Binary mode keeps line ends as written; a file that does not exist reads as an empty string.
  std::ifstream in(dir_ + "/" + name, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

void GameTest::WriteFile(const std::string& name, const std::string& bytes) const {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the game reads it.
  std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
}

std::vector<fake::Call> FireBlits() {
  std::vector<fake::Call> out;
  for (const fake::Call& call : fake::Calls("DDBltKey"))
    if (call.text == "backbuffer<-fire") out.push_back(call);
  return out;
}

}  // namespace game_test
