// The line format that replays and the headless runner's key scripts share: one number rule, one
// word split, one reader of a record line ("F down KEY", "F time SECONDS", ...).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/replay/replay.h"

namespace replay {

// Reads a whole replay or key script (`what` names it in a fault: "the replay") into `text`. Only
// a regular file of at most kMaxReplayBytes is read; else false, and `error` says why.
bool ReadLinesFile(const std::string& path, const char* what, std::string& text,
                   std::string& error);

// A whole decimal number in [min, max], nothing else (no blanks, no '+').
bool ParseInteger(std::string_view text, long long min, long long max, long long& out);

// The words of a line, split at blanks and tabs.
std::vector<std::string_view> Words(std::string_view line);

// Which records a line may hold: any of a replay's, or only keys (a key script).
enum class Allowed { kAnyRecord, kKeysOnly };

// Reads one record line (not a replay's header). Empty when fine, else what is wrong. Digest and
// end records are only checked for their frame; their caller reads the rest.
std::string ParseRecord(std::string_view line, Record& record,
                        Allowed allowed = Allowed::kAnyRecord);

}  // namespace replay
