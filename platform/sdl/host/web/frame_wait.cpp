// The browser's waits, through ASYNCIFY: a flip waits on requestAnimationFrame until its 60 Hz
// deadline is within half a display refresh (so 60, 120 and 144 Hz displays all give 60 game
// frames a second), a hidden page on a timer as a hidden window would be, and Sleep on a timer.
#include "platform/sdl/host/frame_wait.h"

#include <emscripten.h>

namespace {

// The deadline in milliseconds of performance.now(), the clock CLOCK_MONOTONIC reads here. The
// body is JavaScript, which clang-format would break.
// clang-format off
EM_ASYNC_JS(void, WaitForFrameJs, (double deadline), {
  let k = globalThis.karuneoFrames;
  if (!k) {
    // One requestAnimationFrame loop for the page's life: it measures the display's refresh
    // interval and wakes the waiting flip.
    k = globalThis.karuneoFrames = { period: 1000 / 60, last: 0, count: 0, waiters: [] };
    const tick = (t) => {
      const d = t - k.last;
      if (k.last > 0 && d > 2 && d < 50) k.period += (d - k.period) / 16;
      k.last = t;
      const waiters = k.waiters;
      k.waiters = [];
      for (const wake of waiters) wake();
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    document.addEventListener('visibilitychange', () => {
      k.last = 0;
      const waiters = k.waiters;
      k.waiters = [];
      for (const wake of waiters) wake();
    });
  }
  // Flips so far and the program's own time per frame, for whoever measures them.
  const now = performance.now();
  if (k.returned) k.work = (k.work || 0) * 0.95 + (now - k.returned) * 0.05;
  k.count++;
  // Due within half a refresh (or late, catching up): this refresh shows it.
  while (performance.now() < deadline - k.period / 2) {
    await new Promise((wake) => {
      k.waiters.push(wake);
      // A hidden page gets no refreshes: a timer to the deadline, as a hidden window's clock.
      if (document.hidden) setTimeout(wake, Math.max(0, deadline - performance.now()));
    });
    if (document.hidden && performance.now() >= deadline) break;
  }
  k.returned = performance.now();
});
// clang-format on

}  // namespace

namespace host {

void WaitForFrame(std::int64_t deadline) { WaitForFrameJs(static_cast<double>(deadline) / 1e6); }

void Sleep(std::uint32_t milliseconds) { emscripten_sleep(milliseconds); }

}  // namespace host
