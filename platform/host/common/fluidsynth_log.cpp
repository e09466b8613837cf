// FluidSynth's messages, and those of the libraries beneath it that log through GLib, kept for the
// game's debug output instead of printed on stderr. They may arrive on the audio thread, where
// debug output must not be written, so they wait until the game thread takes them.
#include <fluidsynth.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/host/common/fluidsynth_synth.h"

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#define KARUNEO_HAS_DLSYM 1
#endif

namespace host {
namespace {

// A flood (a missing instrument asked for on every note) must not grow without end.
constexpr std::size_t kMaxKept = 64;

struct Kept {
  std::mutex mutex;
  std::vector<std::string> lines;
  std::size_t left_out = 0;
};

Kept& TheKept() {
  static Kept* kept = new Kept;  // never destroyed: the audio thread may log at exit
  return *kept;
}

void Keep(const char* level, const char* domain, const char* message) {
  std::string line = "FluidSynth: ";
  if (domain != nullptr && *domain != '\0') line += std::string(domain) + " ";
  line += level;
  line += ": ";
  line += message != nullptr ? message : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  for (char& c : line)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\n') c = '?';  // one plain ASCII line
  line += '\n';
  Kept& kept = TheKept();
  std::lock_guard lock(kept.mutex);
  if (kept.lines.size() < kMaxKept)
    kept.lines.push_back(std::move(line));
  else
    ++kept.left_out;
}

void FromFluidSynth(int level, const char* message, void*) {
  static constexpr const char* kNames[] = {"panic", "error", "warning", "info", "debug"};
  Keep(level >= 0 && level < LAST_LOG_LEVEL ? kNames[level] : "message", nullptr, message);
}

#ifdef KARUNEO_HAS_DLSYM
// GLib's log levels, as its headers number them; GLib is not ours to include.
constexpr int kGlibError = 1 << 2;
constexpr int kGlibCritical = 1 << 3;
constexpr int kGlibWarning = 1 << 4;
constexpr int kGlibMessage = 1 << 5;

void FromGlib(const char* domain, int level, const char* message, void*) {
  const char* name = (level & kGlibError)      ? "ERROR"
                     : (level & kGlibCritical) ? "CRITICAL"
                     : (level & kGlibWarning)  ? "WARNING"
                     : (level & kGlibMessage)  ? "Message"
                                               : nullptr;
  if (name == nullptr) return;  // info and debug: GLib itself shows them only when asked
  Keep(name, domain, message);
}
#endif

}  // namespace

void RouteLibraryMessages() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
      fluid_set_log_function(level, &FromFluidSynth, nullptr);
      // Debian's FluidSynth loads SoundFonts through libinstpatch, which reports through GLib's
      // default handler (a CRITICAL line on a damaged file). Looked up at run time: a FluidSynth
      // without GLib has no such handler to replace.
#ifdef KARUNEO_HAS_DLSYM
    using Handler = void (*)(const char*, int, const char*, void*);
    using SetDefaultHandler = Handler (*)(Handler, void*);
    if (auto set =
            reinterpret_cast<SetDefaultHandler>(dlsym(RTLD_DEFAULT, "g_log_set_default_handler")))
      set(&FromGlib, nullptr);
#endif
  });
}

std::vector<std::string> TakeLibraryMessages() {
  Kept& kept = TheKept();
  std::vector<std::string> lines;
  std::lock_guard lock(kept.mutex);
  lines.swap(kept.lines);
  if (kept.left_out > 0)
    lines.push_back("FluidSynth: " + std::to_string(kept.left_out) + " more messages left out\n");
  kept.left_out = 0;
  return lines;
}

}  // namespace host
