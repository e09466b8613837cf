// The Reporter (debug lines to stderr and the log file, joined into whole lines first) and SDL's
// message boxes, with stderr when none can be shown.
#include "platform/sdl/report.h"

#if defined(__linux__)
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#endif

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/text.h"

namespace platform::sdl {
namespace {

#if defined(__linux__)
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
#else
struct BoxUp {};
#endif

}  // namespace

std::string DebugLine(std::string_view utf8) {
  std::string line(utf8);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  line += '\n';
  return line;
}

void Reporter::SetOutputs(std::FILE* echo, std::FILE* log, std::string log_name) {
  std::lock_guard lock(mutex_);
  echo_ = echo;
  log_ = log;
  log_name_ = std::move(log_name);
  log_lost_ = false;
}

bool Reporter::log_lost() {
  std::lock_guard lock(mutex_);
  return log_lost_;
}

void Reporter::WriteLog(const std::string& text) {
  if (log_ == nullptr || log_lost_) return;
  if (std::fwrite(text.data(), 1, text.size(), log_) == text.size() && std::fflush(log_) == 0)
    return;
  // A log asked for and not written is said, once; the program then ends with a failure.
  const int error = errno;
  log_lost_ = true;
  std::fprintf(stderr, "karuneo: cannot write the log '%s': %s\n", log_name_.c_str(),
               std::strerror(error));
}

void Reporter::WriteLine(const std::string& line_utf8) {
  // One write per line, so lines from other threads never interleave inside it.
  if (echo_ != nullptr) {
    std::fwrite(line_utf8.data(), 1, line_utf8.size(), echo_);
    std::fflush(echo_);
  }
  WriteLog(line_utf8);
}

void Reporter::Debug(const char* text_cp932) {
  std::lock_guard lock(mutex_);
  if (echo_ == nullptr && log_ == nullptr) return;
  pending_ += text_cp932;
  const std::size_t end = pending_.rfind('\n');
  if (end == std::string::npos) return;
  // Converted as whole lines, so a character split between pieces stays whole.
  WriteLine(Cp932ToUtf8(std::string_view(pending_).substr(0, end + 1)));
  pending_.erase(0, end + 1);
}

void Reporter::Note(std::string_view line_utf8) {
  std::lock_guard lock(mutex_);
  WriteLine(DebugLine(line_utf8));
}

void Reporter::Box(std::string_view caption_utf8, std::string_view text_utf8, bool shown) {
  std::lock_guard lock(mutex_);
  const std::string line = DebugLine(std::string(caption_utf8) + ": " + std::string(text_utf8));
  if (!shown) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  WriteLog("[message box] " + line);
}

void Reporter::Finish() {
  std::lock_guard lock(mutex_);
  if (pending_.empty()) return;
  WriteLine(DebugLine(Cp932ToUtf8(pending_)));
  pending_.clear();
}

bool ShowMessageBox(SDL_Window* parent, const std::string& text_utf8,
                    const std::string& caption_utf8) {
  const BoxUp box_up_now;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption_utf8.c_str(), text_utf8.c_str(),
                                  parent) == 0;
}

}  // namespace platform::sdl
