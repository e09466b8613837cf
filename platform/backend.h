// The seam between the software platform and a backend (SDL2 for play, headless for tests).
// Only platform/soft and the backends include this; the layers above see the service headers.
// One backend is installed by main() before anything else runs.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace platform {

enum class EventKind { kKeyDown, kKeyUp, kClose, kActivate };

struct Event {
  EventKind kind;
  int virtual_key = 0;  // kKeyDown, kKeyUp: one of the VK_ codes of platform/keys.h
  bool active = false;  // kActivate: focus gained (true) or lost (false)
};

// A finished frame: 8-bit pixels from the top-left and the palette they are shown through.
struct Picture {
  const std::uint8_t* pixels;
  int width;
  int height;
  int pitch;
  const PALETTEENTRY* palette;  // 256 entries
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The one window. False when none can be made; the backend has said why on stderr.
  virtual bool OpenWindow(const char* caption_cp932) = 0;
  virtual void CloseWindow() = 0;
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  virtual void ShowCursor(bool show) = 0;

  // Appends the events that arrived since the last call, oldest first.
  virtual void PollEvents(std::vector<Event>& out) = 0;
  // Blocks until at least one event has arrived (GetMessageA on an empty queue). By default polls
  // every few milliseconds; a backend whose events cannot come while it waits says so instead.
  virtual void WaitEvents(std::vector<Event>& out) {
    for (PollEvents(out); out.empty(); PollEvents(out)) Sleep(5);
  }

  // Shows a flipped picture and returns at the next tick of a steady 60 Hz clock.
  virtual void Present(const Picture& picture) = 0;

  // Calendar time in milliseconds since 1970; Sleep blocks (or advances a virtual clock).
  virtual std::int64_t NowMilliseconds() = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;

  // Reporting: the texts come as code page 932 bytes.
  virtual void DebugOutput(const char* text_cp932) = 0;
  virtual void MessageBox(const char* text_cp932, const char* caption_cp932) = 0;

  // Starts pulling soft::Mixer::Instance() from an audio device; safe to call more than once.
  // A backend without a device keeps the mixer's clock going some other way.
  virtual void OpenAudio() = 0;
  virtual void CloseAudio() = 0;
};

void SetBackend(Backend* backend);
Backend& CurrentBackend();

}  // namespace platform
