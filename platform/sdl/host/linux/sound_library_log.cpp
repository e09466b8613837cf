// The sound library's messages on Linux: ALSA's error handler pointed at the debug output.
// libasound is opened by name, as SDL opens it, so the game does not link it and the handler lands
// in the very library SDL uses.
#include "platform/sdl/host/sound_library_log.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace host {
namespace {

std::mutex mutex;
std::function<void(const std::string&)> sink;

using ErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                              const char* fmt, ...);
using SetHandler = int (*)(ErrorHandler);
using StrError = const char* (*)(int);

void* library = nullptr;
SetHandler set_handler = nullptr;
StrError str_error = nullptr;

// As ALSA's default handler words it, so a line reads the same in the log as it did on stderr.
void Handle(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  std::string message = "ALSA lib ";
  message += file != nullptr ? file : "?";
  message += ":" + std::to_string(line) + ":(" + (function != nullptr ? function : "?") + ") ";
  message += text;
  if (err != 0 && str_error != nullptr) message += std::string(": ") + str_error(err);
  std::lock_guard<std::mutex> lock(mutex);
  if (sink) sink(message);
}

}  // namespace

void StartSoundLibraryLog(std::function<void(const std::string&)> note) {
  std::lock_guard<std::mutex> lock(mutex);
  sink = std::move(note);
  if (library == nullptr) {
    library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    set_handler = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"));
    str_error = reinterpret_cast<StrError>(dlsym(library, "snd_strerror"));
  }
  if (set_handler != nullptr) set_handler(&Handle);
}

void StopSoundLibraryLog() {
  // The library stays open: SDL may open it again, and a handler address must never dangle.
  if (set_handler != nullptr) set_handler(nullptr);
  std::lock_guard<std::mutex> lock(mutex);
  sink = nullptr;
}

}  // namespace host
