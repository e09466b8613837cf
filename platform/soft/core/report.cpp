// The first failure the platform noted, and ReportStartupFailure's one line on stderr naming the
// step and that failure.
#include "platform/report.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/soft/failure.h"

namespace {

struct Note {
  std::mutex mutex;
  std::string reason;
  bool reported = false;
};

Note& TheNote() {
  static Note note;
  return note;
}

}  // namespace

namespace soft {

void NoteFailure(std::string reason) {
  Note& note = TheNote();
  std::lock_guard lock(note.mutex);
  // The first failure is the cause; what fails after it (the rest of the loading) follows from
  // it or matters less.
  if (note.reason.empty() && !note.reported) note.reason = std::move(reason);
}

void NoteFailureReported() {
  Note& note = TheNote();
  std::lock_guard lock(note.mutex);
  note.reason.clear();
  note.reported = true;
}

void ResetFailureNote() {
  Note& note = TheNote();
  std::lock_guard lock(note.mutex);
  note.reason.clear();
  note.reported = false;
}

}  // namespace soft

namespace platform {

void ReportStartupFailure(const char* step) {
  Note& note = TheNote();
  std::lock_guard lock(note.mutex);
  if (!note.reported) {
    const std::string reason = note.reason.empty() ? "failed" : note.reason;
    // One write, so the line stays whole beside the audio thread's output.
    const std::string line =
        std::string("karuneo: ") + (step != nullptr ? step : "start-up") + ": " + reason + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  note.reason.clear();
  note.reported = false;
}

}  // namespace platform
