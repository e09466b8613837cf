// The hi-score file "velno.dat" and the progress file "velno2.dat", one decimal number each, opened
// by these bare names; the platform keeps them in the save folder. A file that cannot be opened
// costs two seconds and changes nothing.
#include "platform/files.h"

#include <cstdio>

#include "game/game.h"
#include "game/number.h"
#include "platform/clock.h"

namespace {

constexpr char kHiScoreFile[] = "velno.dat";
constexpr char kProgressFile[] = "velno2.dat";
// The progress file is read as "%2d": sign and digits together take at most two characters.
constexpr int kProgressWidth = 2;

void Load(const char* name, int width, std::int32_t& field) {
  std::FILE* file = crt::fopen(name, "r");
  if (file == nullptr) {
    Sleep(2000);
    return;
  }
  ReadDecimal(file, width, field);
  std::fclose(file);
}

void Save(const char* name, const char* format, std::int32_t value) {
  std::FILE* file = crt::fopen(name, "w");
  if (file == nullptr) {
    Sleep(2000);
    return;
  }
  std::fprintf(file, format, value);
  std::fclose(file);
}

}  // namespace

// The whole number is read, so a hi-score of six digits comes back as written.
void Game::LoadHiScore() { Load(kHiScoreFile, kNoWidth, GameState.iHiScore); }
void Game::SaveHiScore() { Save(kHiScoreFile, "%05d\n", GameState.iHiScore); }
// A damaged stage number is used as it stands.
void Game::LoadProgress() { Load(kProgressFile, kProgressWidth, GameState.iStage); }
void Game::SaveProgress() { Save(kProgressFile, "%2d\n", GameState.iStage); }
