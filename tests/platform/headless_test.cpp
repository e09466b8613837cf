// The headless backend: pictures and PNGs, captured audio and WAV files, debug lines, message boxes
// and scripted events.
#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/debug.h"
#include "platform/soft/mixer.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A 3 x 2 picture whose rows are 4 bytes apart; the byte past each row must not show.
struct SmallPicture {
  // Each row is three palette indexes and one padding byte, 9. Entry 9 has a colour of its own, so
  // a reader that ignores the row distance gives a wrong picture instead of passing by chance.
  std::uint8_t pixels[8] = {1, 2, 3, 9, 3, 2, 1, 9};
  PALETTEENTRY palette[256] = {};
  SmallPicture() {
    palette[1] = {0x11, 0x22, 0x33, 0};
    palette[2] = {0xFF, 0x00, 0x80, 0};
    palette[3] = {0x00, 0xFE, 0x01, 0};
    palette[9] = {0xDE, 0xAD, 0xBE, 0};
  }
  // The picture points into this object, so the object must live until Present returns. A
  // temporary in the same full expression, as used below, lives long enough.
  platform::Picture Get() const { return {pixels, 3, 2, 4, palette}; }
};

TEST(HeadlessPicture, ShownThroughThePaletteAndHandedToTheCallback) {
  headless::Install();
  EXPECT_TRUE(headless::LastPictureRgb().empty());
  std::vector<int> frames;
  headless::OnPresent([&](int frame, const platform::Picture& picture) {
    frames.push_back(frame);
    EXPECT_EQ(picture.width, 3);
  });
  const SmallPicture small;
  platform::CurrentBackend().Present(small.Get());
  platform::CurrentBackend().Present(small.Get());
  // Frame numbers start at 0 after Install and go up by one with each Present.
  EXPECT_EQ(frames, (std::vector<int>{0, 1}));
  // Pixels are packed as 0xRRGGBB, row after row without padding: the first row's indexes 1, 2, 3
  // give 112233, FF0080, 00FE01, and the second row is its mirror.
  const std::vector<std::uint32_t> expected = {0x112233, 0xFF0080, 0x00FE01,
                                               0x00FE01, 0xFF0080, 0x112233};
  EXPECT_EQ(headless::LastPictureRgb(), expected);
}

TEST(HeadlessPicture, SavedPngReadsBackTheSamePixels) {
  headless::Install();
  const SmallPicture small;
  platform::CurrentBackend().Present(small.Get());
  const test_support::TempDir dir("karuneo-headless");
  const fs::path path = dir / "shot.png";
  ASSERT_TRUE(headless::SavePng(path, headless::LastPictureRgb(), 3, 2));
  // Six pixels cannot fill 3 x 3. The path is the same as above, so the reading below also shows
  // that the refused call left the first picture in place.
  EXPECT_FALSE(headless::SavePng(path, headless::LastPictureRgb(), 3, 3));  // too few pixels

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  // libpng needs the format set between begin and finish; it also decides the buffer size, here 3
  // x 2 x 3 = 18 bytes.
  image.format = PNG_FORMAT_RGB;
  ASSERT_EQ(image.width, 3u);
  ASSERT_EQ(image.height, 2u);
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  const std::vector<std::uint8_t> expected = {0x11, 0x22, 0x33, 0xFF, 0x00, 0x80, 0x00, 0xFE, 0x01,
                                              0x00, 0xFE, 0x01, 0xFF, 0x00, 0x80, 0x11, 0x22, 0x33};
  EXPECT_EQ(rgb, expected);
}

// Plays a constant level on both channels.
class Level : public soft::AudioSource {
 public:
  explicit Level(float level) : level_(level) {}
  // Adds to the buffer instead of overwriting it, as the mixer sums its sources in one buffer.
  void RenderAdd(float* out, int frames) override {
    for (int i = 0; i < frames * soft::kMixChannels; ++i) out[i] += level_;
  }

 private:
  float level_;
};

TEST(HeadlessAudio, CapturedOnTheVirtualClock) {
  headless::Install();
  Level level(0.25f);
  soft::Mixer::Instance().Attach(&level);
  platform::CurrentBackend().Present(SmallPicture().Get());  // before capture: not kept
  headless::StartAudioCapture();
  platform::CurrentBackend().Present(SmallPicture().Get());
  Sleep(10);
  const auto& captured = headless::CapturedAudio();
  // One Present is 1/60 s, or 800 frames at 48 kHz, and Sleep(10) is 480 more. Two channels make
  // 2560 samples.
  ASSERT_EQ(captured.size(), std::size_t{(800 + 480) * 2});
  // A quarter of full scale: 0.25 x 32768 = 8192.
  for (std::int16_t sample : captured) ASSERT_EQ(sample, 8192);
  EXPECT_EQ(headless::RenderAudio(4), std::vector<float>(8, 0.25f));
  EXPECT_EQ(captured.size(), std::size_t{(800 + 480) * 2});  // RenderAudio is not captured
  // The mixer holds a bare pointer to level, so it must be detached before the object goes out of
  // scope.
  soft::Mixer::Instance().Detach(&level);
}

TEST(HeadlessAudio, SavedWavIsPcm16StereoAt48k) {
  const test_support::TempDir dir("karuneo-headless");
  const fs::path path = dir / "audio.wav";
  ASSERT_TRUE(headless::SaveWav(path, {1, -1, 32767, -32768}));
  const std::string bytes = ReadAll(path);
  // The lengths are given because the bytes hold zeros, which would end a plain C string. Four
  // samples are 8 data bytes, so the RIFF size is 36 + 8 = 44 (2C), and the byte rate is 48000 x 4
  // = 192000 (2EE00).
  const std::string expected =
      std::string("RIFF\x2C\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0", 24) +
      std::string("\x80\xBB\0\0\0\xEE\x02\0\x04\0\x10\0data\x08\0\0\0", 20) +
      std::string("\x01\0\xFF\xFF\xFF\x7F\0\x80", 8);
  EXPECT_EQ(bytes, expected);
}

TEST(HeadlessRecords, DebugLinesAndBoxesAsGiven) {
  headless::Install();
  // The literal is split because the D after \x9A would be read as another hex digit. The bytes
  // must come back unconverted.
  OutputDebugStringA(
      "\x81\x9A"
      "DDInit\n");
  OutputDebugStringA("no line end");
  // A null line is accepted and leaves no record, as the two-line list below shows.
  OutputDebugStringA(nullptr);
  EXPECT_EQ(MessageBoxA(nullptr, "\x83\x4A", "DD", MB_OK), IDOK);
  EXPECT_EQ(headless::DebugLines(), (std::vector<std::string>{"\x81\x9A"
                                                              "DDInit\n",
                                                              "no line end"}));
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0].text, "\x83\x4A");
  EXPECT_EQ(headless::MessageBoxes()[0].caption, "DD");
  headless::ClearRecords();
  EXPECT_TRUE(headless::DebugLines().empty());
  OutputDebugStringA("x");
  headless::Install();
  EXPECT_TRUE(headless::DebugLines().empty());
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

// An event scheduled for frame n is due once n pictures have been presented: Q at once, E and the
// close after one Present.
TEST(HeadlessEvents, DueEventsComeOnceInScheduleOrder) {
  headless::Install();
  headless::ScheduleKey(1, 'E', true);
  headless::ScheduleKey(0, 'Q', true);
  headless::ScheduleClose(1);
  std::vector<platform::Event> events;
  auto& backend = platform::CurrentBackend();
  backend.PollEvents(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].virtual_key, 'Q');
  backend.Present(SmallPicture().Get());
  // Pushed after the others were scheduled, this event still comes before them in the next poll.
  headless::PushEvent({platform::EventKind::kActivate, 0, true});
  events.clear();
  backend.PollEvents(events);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, platform::EventKind::kActivate);
  EXPECT_EQ(events[1].virtual_key, 'E');
  EXPECT_EQ(events[2].kind, platform::EventKind::kClose);
  events.clear();
  // A second poll in the same frame finds nothing, so an event is handed out once.
  backend.PollEvents(events);
  EXPECT_TRUE(events.empty());
}

}  // namespace
