// The headless backend's state, shared by its files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace headless::detail {

struct Scheduled {
  int frame;
  platform::Event event;
};

struct State {
  Options options;
  std::int64_t flips = 0;
  std::int64_t slept_ms = 0;        // Sleep and AdvanceClock
  std::vector<Scheduled> schedule;  // in schedule order; delivered ones are removed
  std::vector<platform::Event> pushed;
  bool fail_window = false;
  bool window_open = false;
  std::vector<std::string> debug_lines;
  std::vector<Box> boxes;
  std::function<void(int, const platform::Picture&)> on_present;
  std::vector<std::uint32_t> last_rgb;
  bool capturing = false;
  std::vector<std::int16_t> captured;
};

State& GetState();

// Pulls `frames` frames from the mixer, keeping them when capture is on.
void PullAudio(std::int64_t frames);
// The picture through its palette, 0x00RRGGBB.
void ConvertPicture(const platform::Picture& picture, std::vector<std::uint32_t>& out);

}  // namespace headless::detail
