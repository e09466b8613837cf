// The headless backend: a deterministic platform for tests and the headless runner. Scripted keys,
// a virtual clock, every flipped picture kept, debug output and message boxes recorded, the audio
// mix rendered on the virtual clock, and fault injection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace headless {

// 2001-01-01 00:00:00 UTC: the virtual clock's default start.
constexpr std::int64_t kDefaultClockStart = 978307200;

struct Options {
  std::int64_t clock_start_seconds = kDefaultClockStart;
  int screen_width = 640;  // what GetSystemMetrics reports
  int screen_height = 480;
  bool echo_debug = false;  // also write debug lines (as UTF-8) to stderr
};

// Installs the backend and resets the platform's state (queue, keys, clock, faults, records).
void Install(const Options& options = {});

// --- input and window events ---
// Delivered as messages before frame `frame` runs; frame 0 is the first frame (no flip yet).
void ScheduleKey(int frame, int virtual_key, bool down);
void ScheduleClose(int frame);
void ScheduleActivate(int frame, bool active);
// Delivered at the next poll of the queue, whatever the frame.
void PushEvent(const platform::Event& event);
// The window cannot be made (as without a display).
void FailWindowCreation(bool fail);

// --- clock ---
int FrameCount();                // flips so far
std::int64_t NowMilliseconds();  // the virtual clock
void AdvanceClock(std::int64_t milliseconds);

// --- records ---
const std::vector<std::string>& DebugLines();  // one entry per OutputDebugStringA, bytes as given
struct Box {
  std::string text;     // code page 932, as given
  std::string caption;  // code page 932, as given
};
const std::vector<Box>& MessageBoxes();
void ClearRecords();

// --- pictures ---
// Called after every flip with the frame number (0 for the first flip) and the shown picture.
void OnPresent(std::function<void(int frame, const platform::Picture& picture)> callback);
// The last shown picture converted through its palette, 0x00RRGGBB per pixel (empty before any).
const std::vector<std::uint32_t>& LastPictureRgb();
bool SavePng(const std::string& path, const std::vector<std::uint32_t>& rgb, int width, int height);

// --- audio ---
// The mixer is pulled on the virtual clock: 800 frames per flip and 48 per millisecond of Sleep.
// Capture keeps everything rendered from now on as 16-bit stereo.
void StartAudioCapture();
const std::vector<std::int16_t>& CapturedAudio();
bool SaveWav(const std::string& path, const std::vector<std::int16_t>& stereo);
// Renders `frames` frames now (outside the clock), for unit tests of the mixer and music.
std::vector<float> RenderAudio(int frames);

}  // namespace headless
