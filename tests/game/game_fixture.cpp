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

namespace game_test {
namespace {

LRESULT TestWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

void Pump() {
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace

void GameTest::SetUp() {
  headless::Install({});
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = TestWindowProc;
  window_class.lpszClassName = "test";
  ASSERT_NE(RegisterClassA(&window_class), 0);
  ASSERT_NE(
      CreateWindowExA(0, "test", "test", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  fake::Reset();
  GameState = GameStateRecord{};
  char buffer[4096];
  old_dir_ = getcwd(buffer, sizeof buffer) != nullptr ? buffer : ".";
  std::string pattern = (std::filesystem::temp_directory_path() / "karuneo-game-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  ASSERT_EQ(chdir(dir_.c_str()), 0);
}

void GameTest::TearDown() {
  if (!old_dir_.empty() && chdir(old_dir_.c_str()) != 0) ADD_FAILURE() << "cannot go back";
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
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
  GameState.iStage = stage;
  the_game.StartStage();
}

long long GameTest::Now() { return headless::NowMilliseconds(); }

std::string GameTest::ReadFile(const std::string& name) const {
  std::ifstream in(dir_ + "/" + name, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

void GameTest::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
}

std::vector<fake::Call> FireBlits() {
  std::vector<fake::Call> out;
  for (const fake::Call& call : fake::Calls("DDBltKey"))
    if (call.text == "backbuffer<-fire") out.push_back(call);
  return out;
}

}  // namespace game_test
