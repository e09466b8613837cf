// The backend against real SDL: no display, message boxes and debug lines on stderr, the audio
// device and the silent sink. Each test runs in its own process, so each sets its own environment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/soft/mixer.h"
#include "platform/text.h"
#include "platform/window.h"
#include "tests/support/temp_dir.h"

namespace platform::sdl {
namespace {

LRESULT Procedure(HWND, UINT, WPARAM, LPARAM) { return 0; }

void NoDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
}

int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

TEST(SdlNoDisplayTest, WindowFailsWithOneLineSayingWhy) {
  NoDisplay();
  Install();
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = &Procedure;
  window_class.lpszClassName = "k";
  ASSERT_NE(RegisterClassA(&window_class), 0);
  testing::internal::CaptureStderr();
  // The shell asks for the screen size first; that must not fail or report twice.
  const int width = GetSystemMetrics(SM_CXSCREEN);
  HWND window = CreateWindowExA(0, "k", Cp932("カルネオ"), WS_POPUP | WS_VISIBLE, 0, 0, width,
                                GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(CountLines(err), 1) << err;
  EXPECT_EQ(err.rfind("karuneo: cannot open the window: ", 0), 0u) << err;
  EXPECT_GT(err.size(), std::string("karuneo: cannot open the window: \n").size()) << err;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SdlNoDisplayTest, DebugOutputOnlyWhenAskedBoxesAlwaysInUtf8) {
  NoDisplay();
  const test_support::TempDir scratch("karuneo-report");
  const std::string log_path = (scratch / "report.log").string();
  const std::string box = "カルネオ: ビットマップがありません\n";
  const std::string debug = "☆DSInit : OK!!\n★サーフェスの生成エラーです[bmp\\a.bmp]\n";
  struct Case {
    bool debug;
    bool log;
    std::string err;
  } cases[] = {
      {false, false, box},  // quiet: only the box that could not be shown
      {true, false, box + debug},
      {false, true, box},
      {true, true, box + debug},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "debug " << c.debug << ", log " << c.log);
    std::remove(log_path.c_str());
    Settings settings;
    settings.debug = c.debug;
    if (c.log) settings.log_path = log_path;
    Install(settings);
    testing::internal::CaptureStderr();
    CurrentBackend().MessageBox(Cp932("ビットマップがありません"), Cp932("カルネオ"));
    CurrentBackend().DebugOutput(Cp932("☆DSInit : OK!!\n"));
    // One line in three pieces comes out whole.
    CurrentBackend().DebugOutput(Cp932("★サーフェスの生成エラーです["));
    CurrentBackend().DebugOutput("bmp\\a.bmp");
    CurrentBackend().DebugOutput("]\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    Install();  // lets the log go
    EXPECT_EQ(ReadFile(log_path), c.log ? "[message box] " + box + debug : "");
  }
  // Appended, never emptied.
  Settings settings;
  settings.log_path = log_path;
  Install(settings);
  CurrentBackend().DebugOutput("more\n");
  Install();
  EXPECT_EQ(ReadFile(log_path), "[message box] " + box + debug + "more\n");
}

TEST(SdlDummyVideoTest, NoFontIsSaidInOneLineAndTheWindowStillOpens) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // A fontconfig that knows no font at all.
  const test_support::TempDir scratch("karuneo-nofonts");
  const std::string conf = (scratch / "fonts.conf").string();
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  Install();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(CurrentBackend().OpenWindow(Cp932("カルネオ")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "karuneo: no font (Unifont JP or Unifont) is known to fontconfig; texts are not "
            "drawn\n");
  CurrentBackend().CloseWindow();
}

TEST(SdlClockTest, CalendarTimeAndRealSleep) {
  Install();
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  EXPECT_NEAR(static_cast<double>(CurrentBackend().NowMilliseconds()), static_cast<double>(now),
              1000.0);
  const auto before = std::chrono::steady_clock::now();
  CurrentBackend().Sleep(30);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));
}

// Counts the frames the audio side pulls from the mixer.
class CountingSource final : public soft::AudioSource {
 public:
  void RenderAdd(float*, int frames) override {
    frames_ += frames;
    if (frames > max_chunk_) max_chunk_ = frames;
  }
  std::atomic<long> frames_{0};
  std::atomic<int> max_chunk_{0};
};

// Frames pulled per second of real time, over about `ms`, after the device or sink has settled.
long PulledOver(CountingSource& source, int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const long before = source.frames_;
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  const long frames = source.frames_ - before;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return static_cast<long>(frames / seconds);
}

// The mixer is pulled, and never ahead of real time. A busy machine can only make the count
// smaller, so the lower bound is loose: this is a test of behaviour, not of speed.
void ExpectRealTimeRate(long frames_per_second) {
  EXPECT_GT(frames_per_second, 0);
  EXPECT_LE(frames_per_second, 48000 + 48000 / 10 + kAudioBufferFrames);
}

TEST(SdlAudioTest, DevicePullsTheMixerAt48kHzInSmallBuffers) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  CountingSource source;
  soft::Mixer::Instance().Attach(&source);
  AudioOut audio;
  testing::internal::CaptureStderr();
  audio.Open();
  audio.Open();  // a second open changes nothing
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(audio.has_device());
  EXPECT_EQ(err, "");
  const long pulled = PulledOver(source, 1000);
  audio.Close();
  soft::Mixer::Instance().Detach(&source);
  ExpectRealTimeRate(pulled);
  EXPECT_LE(source.max_chunk_, kAudioBufferFrames);
}

TEST(SdlAudioTest, NoDeviceGivesASilentSinkOnTheSameClock) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  CountingSource source;
  soft::Mixer::Instance().Attach(&source);
  AudioOut audio;
  testing::internal::CaptureStderr();
  audio.Open();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(audio.has_device());
  EXPECT_TRUE(audio.has_sink());
  EXPECT_EQ(CountLines(err), 1) << err;
  EXPECT_EQ(err.rfind("karuneo: no audio device (", 0), 0u) << err;
  const long pulled = PulledOver(source, 1000);
  audio.Close();
  EXPECT_FALSE(audio.has_sink());
  soft::Mixer::Instance().Detach(&source);
  ExpectRealTimeRate(pulled);
}

TEST(SdlDummyVideoTest, WindowPresentsAndPacesAt60Hz) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Install();
  ASSERT_TRUE(CurrentBackend().OpenWindow(Cp932("カルネオ")));
  std::vector<std::uint8_t> pixels(640 * 480, 7);
  PALETTEENTRY palette[256] = {};
  const Picture picture{pixels.data(), 640, 480, 640, palette};
  // Timed from before the first flip, which starts the clock: the n-th flip returns no earlier
  // than n ticks after that. Timed from the first flip's return instead, a busy machine that runs
  // the test late there would let the later flips catch up with the clock and seem too fast.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 31; ++i) CurrentBackend().Present(picture);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Never faster than 60 a second; how much slower depends on the machine, so no upper bound.
  EXPECT_GE(ms, 31 * 1000.0 / 60 - 0.001);
  // On the dummy video there is no GPU renderer: the software presenter drew it.
  EXPECT_STREQ(CurrentVideo().renderer_name(), "software");
  const Layout& layout = CurrentVideo().last_layout();
  EXPECT_GT(layout.dest.w, 0);
  EXPECT_EQ(layout.dest.w * 3, layout.dest.h * 4);
  CurrentBackend().CloseWindow();
  EXPECT_EQ(MainWindow(), nullptr);
}

}  // namespace
}  // namespace platform::sdl
