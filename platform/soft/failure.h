// Why a platform operation failed, kept for the line of a failed start-up (platform/report.h).
#pragma once

#include <string>

namespace soft {

// The first note since the last report wins; a report uses it up.
void NoteFailure(std::string reason);
// The failure has been told on standard error already (a backend that cannot open its window).
void NoteFailureReported();
// Forgets the note (a backend's Install).
void ResetFailureNote();

}  // namespace soft
