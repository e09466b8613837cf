// The 60 Hz pacing of the flip, measured: 600 flips with the window shown and 600 with it hidden,
// then 600 plain sleeps to show what the machine's scheduler allows. For each run of flips: the
// mean period (goal 16.667 ms within 0.1%) and the 99th percentile of the deviation from the
// ideal deadline (goal at most 1 ms), taking the first flip's return as the origin.
//   karuneo-pacing [--flips N] [--work-ms MS]
// --work-ms: time the "game" spends per frame before flipping (uneven, up to MS). Runs on the X
// display when there is one, else on SDL's dummy video.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/pacing.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_internal.h"

namespace {

using platform::sdl::MonotonicNanos;

struct Result {
  double mean_period_ms;
  double p99_deviation_ms;
  double max_deviation_ms;
  long resyncs;
};

void Work(double ms, int frame) {
  if (ms <= 0) return;
  // Uneven: 0 to `ms`, a fixed pattern.
  const std::int64_t until =
      MonotonicNanos() + static_cast<std::int64_t>(ms * 1e6 * ((frame * 37) % 11) / 10.0);
  while (MonotonicNanos() < until) {
  }
}

Result Measure(const platform::Picture& picture, int flips, double work_ms) {
  auto& backend = platform::CurrentBackend();
  std::vector<platform::Event> events;
  // Settle: the clock may resynchronise after a pause (a hide, the start).
  for (int i = 0; i < 10; ++i) backend.Present(picture);
  const long resyncs_before = platform::sdl::CurrentPacer().schedule().resyncs();
  std::vector<std::int64_t> returns;
  returns.reserve(static_cast<std::size_t>(flips) + 1);
  for (int i = 0; i <= flips; ++i) {
    events.clear();
    backend.PollEvents(events);
    Work(work_ms, i);
    backend.Present(picture);
    returns.push_back(MonotonicNanos());
  }
  Result result{};
  result.mean_period_ms = (returns.back() - returns.front()) / 1e6 / flips;
  std::vector<double> deviation;
  for (int i = 0; i <= flips; ++i) {
    const std::int64_t ideal = returns.front() + std::int64_t{i} * 1'000'000'000 / 60;
    deviation.push_back(
        std::abs(static_cast<double>(returns[static_cast<std::size_t>(i)] - ideal)) / 1e6);
  }
  std::sort(deviation.begin(), deviation.end());
  result.p99_deviation_ms = deviation[static_cast<std::size_t>(0.99 * (deviation.size() - 1))];
  result.max_deviation_ms = deviation.back();
  result.resyncs = platform::sdl::CurrentPacer().schedule().resyncs() - resyncs_before;
  return result;
}

// The machine's own wake-ups, for comparison: `count` absolute sleeps to 60 Hz deadlines with no
// spin after them. Where these wake more than 1 ms late in 1% of cases (a virtual machine whose
// host is busy), the flips' p99 can only be held by spinning that long every frame.
void ReportSleeps(int count) {
  std::vector<double> lateness;
  std::int64_t deadline = MonotonicNanos();
  for (int i = 0; i < count; ++i) {
    deadline += 1'000'000'000 / 60;
    timespec ts{static_cast<time_t>(deadline / 1'000'000'000),
                static_cast<long>(deadline % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
    lateness.push_back(static_cast<double>(MonotonicNanos() - deadline) / 1e6);
  }
  std::sort(lateness.begin(), lateness.end());
  auto at = [&](double q) { return lateness[static_cast<std::size_t>(q * (lateness.size() - 1))]; };
  std::printf(
      "sleeps  the machine's own 60 Hz sleeps wake late by: median %.3f ms  p99 %.3f ms  "
      "max %.3f ms\n",
      at(0.5), at(0.99), lateness.back());
}

bool Report(const char* what, const Result& r) {
  const bool mean_ok = std::fabs(r.mean_period_ms - 1000.0 / 60) <= 1000.0 / 60 * 0.001;
  const bool p99_ok = r.p99_deviation_ms <= 1.0;
  std::printf(
      "%-7s mean period %.4f ms (%s)  p99 deviation %.3f ms (%s)  max %.3f ms  resyncs %ld\n", what,
      r.mean_period_ms, mean_ok ? "ok" : "MISSED", r.p99_deviation_ms, p99_ok ? "ok" : "MISSED",
      r.max_deviation_ms, r.resyncs);
  return mean_ok && p99_ok;
}

}  // namespace

int main(int argc, char** argv) {
  int flips = 600;
  double work_ms = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--flips") == 0) flips = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--work-ms") == 0) work_ms = std::atof(argv[i + 1]);
  }
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
    setenv("SDL_VIDEODRIVER", "dummy", 0);
  platform::sdl::Install();
  auto& backend = platform::CurrentBackend();
  if (!backend.OpenWindow("karuneo-pacing")) return 1;
  std::vector<std::uint8_t> pixels(640 * 480, 3);
  PALETTEENTRY palette[256] = {};
  const platform::Picture picture{pixels.data(), 640, 480, 640, palette};

  std::printf("%d flips, %s, renderer %s, game work up to %.1f ms per frame\n", flips,
              SDL_GetCurrentVideoDriver(), platform::sdl::CurrentVideo().renderer_name(), work_ms);
  bool ok = Report("shown", Measure(picture, flips, work_ms));
  SDL_HideWindow(platform::sdl::MainWindow());
  ok = Report("hidden", Measure(picture, flips, work_ms)) && ok;
  ReportSleeps(flips);
  backend.CloseWindow();
  return ok ? 0 : 3;
}
