// Error boxes on the Linux desktop: SDL's own message box, which on X11 SDL shows from a child
// process; the program's SIGTERM and SIGINT still end it while the box is up.
#include "platform/sdl/host/message_box.h"

#include <SDL.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace host {
namespace {

// SDL shows a box on X11 from a child process it forks and then waits for; its own SIGTERM and
// SIGINT handlers only queue a quit that nobody reads while the box is up, and the child lives on
// if the program is killed. While a box is up these two signals end the program as they would
// without SDL, and every process forked for the box ends with the program.
volatile std::sig_atomic_t box_up = 0;
pid_t box_owner = 0;

void InChildOfBox() {
  if (box_up == 0) return;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != box_owner) ::_exit(1);  // the program ended before the line above
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

void EndWithBoxUp(int signal_number) {
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

class BoxUp {
 public:
  BoxUp() {
    static const bool registered = ::pthread_atfork(nullptr, nullptr, &InChildOfBox) == 0;
    (void)registered;
    struct sigaction action = {};
    action.sa_handler = &EndWithBoxUp;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i) {
      const int signal_number = kSignals[i];
      ::sigaction(signal_number, nullptr, &old_[i]);
      // A signal the program was started ignoring (a background job's SIGINT) stays ignored.
      if (old_[i].sa_handler != SIG_IGN) ::sigaction(signal_number, &action, nullptr);
    }
    box_owner = ::getpid();
    box_up = 1;
  }
  ~BoxUp() {
    box_up = 0;
    for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &old_[i], nullptr);
  }
  BoxUp(const BoxUp&) = delete;
  BoxUp& operator=(const BoxUp&) = delete;

 private:
  static constexpr int kSignals[2] = {SIGTERM, SIGINT};
  struct sigaction old_[2] = {};
};

}  // namespace

bool ShowErrorBox(SDL_Window* parent, const std::string& text_utf8,
                  const std::string& caption_utf8) {
  bool shown = false;
  {
    const BoxUp box_up_now;
    shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption_utf8.c_str(),
                                     text_utf8.c_str(), parent) == 0;
  }
  // A box that went away with the display: the program's own connection then says so and ends
  // it (display_loss.cpp), before the box's text would be written out in its place.
  if (!shown && parent != nullptr) SDL_PumpEvents();
  return shown;
}

}  // namespace host
