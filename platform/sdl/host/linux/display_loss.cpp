// A lost X display on the Linux desktop. Xlib's own handler of a broken connection calls exit(),
// whose clean-up (SDL's video shutdown) then waits on the dead connection for ever: the program
// is ended at once instead.
#include "platform/sdl/host/display_loss.h"

#include <SDL.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace host {
namespace {

pid_t display_owner = 0;

// One line, the buffered output (the log) written out, and the end. A process forked for a
// message box ends silently: the program it belongs to says it.
int EndForLostDisplay(void* /*display*/) {
  if (::getpid() == display_owner) {
    const char* name = std::getenv("DISPLAY");
    const std::string line = std::string("karuneo: the display ") + (name != nullptr ? name : "") +
                             " went away; the game ends\n";
    std::fflush(nullptr);
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
  }
  ::_exit(1);
}

}  // namespace

void EndWhenTheDisplayGoes() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  // The library SDL has loaded already; asking for it again only finds it.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(xlib, "XSetIOErrorHandler"));
  if (set == nullptr) return;
  display_owner = ::getpid();
  set(&EndForLostDisplay);
  // A write to the dead connection would otherwise end the program by SIGPIPE before Xlib sees
  // the connection broken (with an error box up, the game's thread writes first); ignored, the
  // write fails and the handler above says why. A program started with SIGPIPE handled keeps it.
  struct sigaction old = {};
  if (::sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace host
