// The Reporter (debug lines to stderr and the log file, joined into whole lines first) and SDL's
// message boxes, with stderr when none can be shown.
#include "platform/sdl/report.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/sdl/host/message_box.h"
#include "platform/text.h"

namespace platform::sdl {
namespace {}  // namespace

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
  return host::ShowErrorBox(parent, text_utf8, caption_utf8);
}

}  // namespace platform::sdl
