// A game on the headless platform with recording layers: a window for the keys, a fresh
// GameState, and a temporary working directory for the files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "tests/game/fake_layers.h"
#include "tests/support/temp_dir.h"

namespace game_test {

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Key state as the game polls it: the message is taken from the queue at once.
  void Hold(int virtual_key);
  void Let(int virtual_key);

  // Runs `count` whole frames.
  void Frames(int count = 1);

  // Puts the game into play of `stage` as the menu would (stage clock from now).
  void StartPlay(int stage);

  // Milliseconds on the virtual clock.
  static long long Now();

  std::string ReadFile(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& bytes) const;

  std::string dir_;  // the working folder, a fresh one for each test

 private:
  test_support::TempDir scratch_{"karuneo-game"};
  test_support::WorkingDir in_scratch_{scratch_.path()};
};

// The fireball blits of the last UpdateShots, as (x, y) of the player's and devils' rows.
std::vector<fake::Call> FireBlits();

}  // namespace game_test
