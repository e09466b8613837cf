// The headless backend: virtual clock, scripted events and records.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless/headless.h"
#include "platform/headless/state.h"
#include "platform/soft/core/state.h"
#include "platform/soft/faults.h"
#include "platform/text.h"

namespace headless {
namespace detail {

// Stands in for a window and a clock by keeping all changing data in one State, made on first use
// and shared with the audio and picture code. Present counts a flip and Sleep adds milliseconds,
// each pulling the matching audio, and NowMilliseconds is computed from those totals instead of a
// real clock. Scheduled events wait in the State until the flip count reaches their frame, when
// PollEvents hands them over. Install must come before any scheduling or OnPresent call, because
// it replaces the whole State.
State& GetState() {
  static State state;
  return state;
}

}  // namespace detail

namespace {

using detail::GetState;

// A flip lasts 1/60 s and a frame renders 800 mixer frames; a millisecond of sleep renders 48.
constexpr std::int64_t kFramesPerFlip = 800;
// Both rates come to 48000 frames a second: 60 flips of 800, or 1000 milliseconds of 48.
constexpr std::int64_t kFramesPerMs = 48;

class HeadlessBackend final : public platform::Backend {
 public:
  bool OpenWindow(const char*) override {
    auto& state = GetState();
    if (state.fail_window) {
      std::fputs("headless: the window cannot be made (no display)\n", stderr);
      return false;
    }
    state.window_open = true;
    return true;
  }
  void CloseWindow() override { GetState().window_open = false; }
  int ScreenWidth() override { return GetState().options.screen_width; }
  int ScreenHeight() override { return GetState().options.screen_height; }
  void ShowCursor(bool) override {}

  void PollEvents(std::vector<platform::Event>& out) override {
    auto& state = GetState();
    // Pushed events go ahead of scheduled ones, and clearing the list delivers them once.
    out.insert(out.end(), state.pushed.begin(), state.pushed.end());
    state.pushed.clear();
    // Everything due by the current frame, in the order it was scheduled.
    std::erase_if(state.schedule, [&](const detail::Scheduled& item) {
      // An item for frame 3 stays until three flips have been made; one whose frame has already
      // passed goes out at the next poll. Returning true removes it, so it is not delivered twice.
      if (item.frame > state.flips) return false;
      out.push_back(item.event);
      return true;
    });
  }

  // Replaces the default polling loop, which would spin forever here: its Sleep raises slept_ms
  // but not flips, so no scheduled item would come due.
  void WaitEvents(std::vector<platform::Event>& out) override {
    PollEvents(out);
    if (!out.empty()) return;
    // Nothing can arrive while the program waits: frames do not advance without flips.
    std::fputs("headless: GetMessageA waits on an empty queue; no event can ever arrive\n", stderr);
    std::abort();
  }

  void Present(const platform::Picture& picture) override {
    auto& state = GetState();
    detail::ConvertPicture(picture, state.last_rgb);
    // Taken before the increment, so the first flip is reported as frame 0 while FrameCount
    // already gives 1 inside the callback.
    const int frame = static_cast<int>(state.flips);
    ++state.flips;
    detail::PullAudio(kFramesPerFlip);
    // Runs last, so the callback finds LastPictureRgb, the clock and any captured audio already
    // including this flip.
    if (state.on_present) state.on_present(frame, picture);
  }

  std::int64_t NowMilliseconds() override { return headless::NowMilliseconds(); }

  void Sleep(std::uint32_t milliseconds) override {
    GetState().slept_ms += milliseconds;
    detail::PullAudio(static_cast<std::int64_t>(milliseconds) * kFramesPerMs);
  }

  void DebugOutput(const char* text) override {
    auto& state = GetState();
    state.debug_lines.emplace_back(text);
    if (state.options.echo_debug) std::fputs(Cp932ToUtf8(text).c_str(), stderr);
  }

  void MessageBox(const char* text, const char* caption) override {
    auto& state = GetState();
    state.boxes.push_back(Box{text, caption});
    if (state.options.echo_debug)
      std::fprintf(stderr, "[box] %s: %s\n", Cp932ToUtf8(caption).c_str(),
                   Cp932ToUtf8(text).c_str());
  }

  // Nothing to start: Present and Sleep pull the mixer whether or not audio was opened.
  void OpenAudio() override {}
  void CloseAudio() override {}
};

// Holds no data of its own, so resetting the State is enough to reuse this one object for each
// Install.
HeadlessBackend backend;

}  // namespace

void Install(const Options& options) {
  auto& state = GetState();
  state = detail::State{};
  // Has to follow the reset above, which would otherwise put the defaults back.
  state.options = options;
  platform::SetBackend(&backend);
  soft::ResetCoreState();
  soft::ClearFaults();
}

void ScheduleKey(int frame, int virtual_key, bool down) {
  platform::Event event{down ? platform::EventKind::kKeyDown : platform::EventKind::kKeyUp};
  event.virtual_key = virtual_key;
  GetState().schedule.push_back({frame, event});
}

void ScheduleClose(int frame) {
  GetState().schedule.push_back({frame, platform::Event{platform::EventKind::kClose}});
}

void ScheduleActivate(int frame, bool active) {
  platform::Event event{platform::EventKind::kActivate};
  event.active = active;
  GetState().schedule.push_back({frame, event});
}

void PushEvent(const platform::Event& event) { GetState().pushed.push_back(event); }

void FailWindowCreation(bool fail) { GetState().fail_window = fail; }

int FrameCount() { return static_cast<int>(GetState().flips); }

// Multiplying before dividing keeps the remainder from piling up: 1, 2 and 3 flips give 16, 33 and
// 50 ms.
std::int64_t NowMilliseconds() {
  const auto& state = GetState();
  // Whole flips count exactly: 60 flips are one second, whatever the rounding of each.
  return state.options.clock_start_seconds * 1000 + state.flips * 1000 / 60 + state.slept_ms;
}

// Shares slept_ms with Sleep but pulls no audio, so the clock moves while the mixer stays where it
// was.
void AdvanceClock(std::int64_t milliseconds) { GetState().slept_ms += milliseconds; }

const std::vector<std::string>& DebugLines() { return GetState().debug_lines; }
const std::vector<Box>& MessageBoxes() { return GetState().boxes; }

void ClearRecords() {
  GetState().debug_lines.clear();
  GetState().boxes.clear();
}

void OnPresent(std::function<void(int frame, const platform::Picture& picture)> callback) {
  GetState().on_present = std::move(callback);
}

const std::vector<std::uint32_t>& LastPictureRgb() { return GetState().last_rgb; }

}  // namespace headless
