// The replay reader over any bytes: it stays within them, and whatever it takes, written out
// again with the recorder's lines, reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/replay/replay.h"

namespace {

using replay::Kind;
using replay::Record;

// The line must parse back to an equal record. Close, activate and deactivate are spelled out by
// hand, so these words have to stay in step with the parser.
std::string LineOf(const Record& r) {
  switch (r.kind) {
    case Kind::kKeyDown:
    case Kind::kKeyUp:
      return replay::KeyLine(r.frame, r.virtual_key, r.kind == Kind::kKeyDown);
    case Kind::kClose:
      return std::to_string(r.frame) + " close";
    case Kind::kActivate:
      return std::to_string(r.frame) + " activate";
    case Kind::kDeactivate:
      return std::to_string(r.frame) + " deactivate";
    case Kind::kTime:
      return replay::TimeLine(r.frame, r.seconds, r.reading);
    case Kind::kSleep:
      return replay::SleepLine(r.frame, r.milliseconds);
    case Kind::kRead:
      return replay::ReadLine(r.frame, r.name, r.bytes);
    case Kind::kDigest:
    case Kind::kEnd:
      break;  // never among the records
  }
  return "";
}

// Compares without regard to the kind, so fields that a kind does not use must also come out equal
// from both parses.
bool Same(const Record& a, const Record& b) {
  return a.frame == b.frame && a.kind == b.kind && a.virtual_key == b.virtual_key &&
         a.reading == b.reading && a.seconds == b.seconds && a.milliseconds == b.milliseconds &&
         a.name == b.name && a.bytes == b.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A view adds no terminator, so the parser has to go by the length alone.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto first = replay::Parse(text, error);
  if (!first) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  // Written out in frame order: each frame's records, then its digest.
  std::string out = replay::HeaderLine(first->start_seconds, first->language) + "\n";
  auto digest = first->digests.begin();
  for (const Record& record : first->records) {
    // Strictly less, so a frame's digest waits until its last record is out: records at 3, 3, 5
    // with digests 3, 4, 5 give both records of 3, digests 3 and 4, then record 5.
    for (; digest != first->digests.end() && digest->first < record.frame; ++digest)
      out += replay::DigestLine(digest->first, digest->second) + "\n";
    out += LineOf(record) + "\n";
  }
  // What is left belongs to the last record's frame or later, digest 5 in that example, or is
  // every digest when there are no records.
  for (; digest != first->digests.end(); ++digest)
    out += replay::DigestLine(digest->first, digest->second) + "\n";
  if (first->end_frame) out += replay::EndLine(*first->end_frame) + "\n";

  const auto second = replay::Parse(out, error);
  // Parsed values are compared, not text, and the equal record counts checked here keep the
  // indexing below in range.
  if (!second || second->start_seconds != first->start_seconds ||
      second->language != first->language || second->records.size() != first->records.size() ||
      second->digests != first->digests || second->end_frame != first->end_frame ||
      second->last_frame != first->last_frame)
    std::abort();
  for (std::size_t i = 0; i < first->records.size(); ++i)
    if (!Same(first->records[i], second->records[i])) std::abort();
  return 0;
}
