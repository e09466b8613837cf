// Debug output and message boxes, shown on the host in UTF-8.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace platform::sdl {

// One line of debug output: the text, its one trailing line feed (if any) dropped, then one added.
std::string DebugLine(std::string_view utf8);

// Where debug output and message boxes go. Debug output is for developers: none of it is written
// unless asked, to `echo` (stderr with --debug) or `log` (--log, which also gets every message
// box). A line may come in several pieces ("...[", a file name, "]\n"): the pieces are kept until
// the line feed and the line is written whole.
class Reporter {
 public:
  // Either may be null. The streams stay the caller's. `log_name` names the log in the one line
  // that says it cannot be written.
  void SetOutputs(std::FILE* echo, std::FILE* log, std::string log_name = {});
  void Debug(const char* text_cp932);
  // A whole line of the backend's own, already UTF-8 (a controller's name, a path).
  void Note(std::string_view line_utf8);
  // A box that could not be shown (`shown` false) is also written to stderr.
  void Box(std::string_view caption_utf8, std::string_view text_utf8, bool shown);
  // Writes out a line still waiting for its line feed, closed with one.
  void Finish();
  // A write to the log failed (said once on stderr); nothing more is written to it.
  bool log_lost();

 private:
  void WriteLine(const std::string& line_utf8);
  void WriteLog(const std::string& text);

  std::mutex mutex_;
  std::FILE* echo_ = nullptr;
  std::FILE* log_ = nullptr;
  std::string log_name_;
  bool log_lost_ = false;
  std::string pending_;  // code page 932 bytes since the last line feed
};

// A modal box over `parent` (may be null); false when none can be shown.
bool ShowMessageBox(SDL_Window* parent, const std::string& text_utf8,
                    const std::string& caption_utf8);

}  // namespace platform::sdl
