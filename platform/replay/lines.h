// The line format that replays and the headless runner's key scripts share: one number rule, one
// word split, one reader of a record line ("F down KEY", "F time SECONDS", ...).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/replay/replay.h"

namespace replay {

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
