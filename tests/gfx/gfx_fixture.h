// A fresh headless platform with the game's window for each test, a scratch working folder for
// bitmap files, and the graphics layer's state given back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/text.h"
#include "tests/gfx/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace gfx_test {

class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // DDInit(640, 480, bpp), expected to succeed.
  void InitDisplay(std::int32_t bpp = 8);
  // Writes a bitmap under the scratch folder; `name` is Windows-style ("bmp\\a.bmp").
  void WriteBitmap(const std::string& name, const BmpLayout& layout);
  void WriteFileBytes(const std::string& name, const std::vector<std::uint8_t>& bytes);

  // The records of the headless backend.
  static std::vector<std::string> DebugLines();
  static std::vector<std::string> BoxTexts();
  static std::vector<std::string> BoxCaptions();

  HWND window_ = nullptr;
  std::int32_t fatal_error_ = 0;

 private:
  test_support::TempDir scratch_{"karuneo-gfx"};
  test_support::WorkingDir in_scratch_{scratch_.path()};
};

// The pixel bytes of a surface, row by row, `width` bytes of each row (8 bits per pixel).
std::vector<std::uint8_t> ReadPixels(DirectDrawSurface* surface, int width, int height);
std::uint8_t PixelAt(DirectDrawSurface* surface, int x, int y);
// Sets every pixel of a surface to `value`.
void FillSurface(DirectDrawSurface* surface, int width, int height, std::uint8_t value);

// The bytes of a text in code page 932, spelled out, to check the converted texts independently.
std::string Bytes(std::initializer_list<int> bytes);

}  // namespace gfx_test
