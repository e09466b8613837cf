// F12's pictures: the names, the exact pixels through the palette, and never a picture lost.
#include "platform/sdl/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/sdl/image_io.h"
#include "tests/support/temp_dir.h"

namespace platform::sdl {
namespace {

namespace fs = std::filesystem;

TEST(ScreenshotTest, NamesByTheSecondWithASuffixFromTheSecondOn) {
  std::tm when{};
  // std::tm counts years from 1900 and months from 0, so month 0 must come out as 01 in the name.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 2;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  const std::pair<int, const char*> cases[] = {
      {1, "karuneo-20260102-030405.png"},
      {2, "karuneo-20260102-030405-2.png"},
      {10, "karuneo-20260102-030405-10.png"},
  };
  for (const auto& [n, name] : cases) EXPECT_EQ(ScreenshotName(when, n), name);
}

class ScreenshotFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // scratch folder.
    ASSERT_TRUE(scratch_.ok());
    // A picture whose pitch is wider than its rows, as a surface's may be.
    for (int i = 0; i < 256; ++i)
      palette_[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                 static_cast<BYTE>(i * 7), 0};
    // The index wraps at 256: x = 100, y = 10 gives 310, stored as 54. The last 8 bytes of each
    // row are padding, so a reader that took the width for the pitch would be 8 pixels off by row
    // 1 and 16 by row 2.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kPitch; ++x)
        pixels_[y * kPitch + x] = x < kWidth ? static_cast<std::uint8_t>(x * 3 + y) : 0xEE;
  }
  // The result points into this fixture's own arrays, so it is good only while the fixture lives.
  Picture TestPicture() const { return Picture{pixels_, kWidth, kHeight, kPitch, palette_}; }

  static constexpr int kWidth = 640, kHeight = 480, kPitch = 648;
  test_support::TempDir scratch_{"karuneo-shots"};
  // Built from scratch_, so it must stay declared after it: members are initialised in declaration
  // order.
  const fs::path dir_ = scratch_ / "shots";  // not made: the tests make it, or see it is not
  PALETTEENTRY palette_[256];
  std::uint8_t pixels_[kPitch * kHeight];
};

// Both saves use the same time, so the second has to find the first name taken and move on to
// suffix 2 instead of overwriting it.
TEST_F(ScreenshotFiles, PixelsThroughThePaletteInAFolderMadeOnDemand) {
  const std::time_t when = 1767322800;
  std::string error;
  const fs::path folder = dir_ / "save" / "screenshots";
  const std::string first = SaveScreenshot(folder.string(), TestPicture(), when, error);
  ASSERT_FALSE(first.empty()) << error;
  const std::string second = SaveScreenshot(folder.string(), TestPicture(), when, error);
  ASSERT_FALSE(second.empty()) << error;
  EXPECT_NE(first, second);
  std::tm local{};
  // The expected names go through local time too, so the test holds in whatever time zone the
  // machine uses.
  localtime_r(&when, &local);
  EXPECT_EQ(fs::path(first), folder / ScreenshotName(local, 1));
  EXPECT_EQ(fs::path(second), folder / ScreenshotName(local, 2));

  shots::Image image;
  ASSERT_TRUE(shots::ReadPng(first, image, error)) << error;
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const PALETTEENTRY& want = palette_[pixels_[y * kPitch + x]];
      const unsigned char* got = image.At(x, y);
      // The assertion stops at the first wrong pixel, which keeps a broken picture from printing
      // up to 307,200 failures.
      ASSERT_TRUE(got[0] == want.peRed && got[1] == want.peGreen && got[2] == want.peBlue)
          << "at " << x << "," << y;
    }
  }
}

TEST_F(ScreenshotFiles, AFolderThatCannotBeMadeSaysWhyAndWritesNothing) {
  // A file where a folder should be stops even root.
  fs::create_directories(dir_);
  std::FILE* file = std::fopen((dir_ / "save").c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  const std::string folder = (dir_ / "save" / "screenshots").string();
  std::string error;
  EXPECT_EQ(SaveScreenshot(folder, TestPicture(), 0, error), "");
  // The message has to name the folder that was asked for, not merely be non-empty.
  EXPECT_NE(error.find(folder), std::string::npos) << error;
  // The blocking file must still be there and still be empty, neither replaced by a folder nor
  // written to.
  EXPECT_EQ(fs::file_size(dir_ / "save"), 0u);
}

// A ShownPicture that was never given a picture must be refused with a reason, and before any
// folder is made: dir_ must not exist afterwards.
TEST_F(ScreenshotFiles, NothingShownYetIsNoPicture) {
  std::string error;
  EXPECT_EQ(SaveScreenshot(dir_.string(), ShownPicture().picture(), 0, error), "");
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(dir_));
}

}  // namespace
}  // namespace platform::sdl
