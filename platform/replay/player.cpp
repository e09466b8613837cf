// The player: events, clock readings, waits and score files come from the replay; the wrapped
// backend still shows (or captures) the pictures and paces them.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/host/memory_stream.h"
#include "platform/keys.h"
#include "platform/replay/replay.h"
#include "platform/soft/file_hook.h"

namespace replay {
namespace {

bool IsEvent(Kind kind) {
  return kind == Kind::kKeyDown || kind == Kind::kKeyUp || kind == Kind::kClose ||
         kind == Kind::kActivate || kind == Kind::kDeactivate;
}

platform::Event EventOf(const Record& record) {
  using platform::EventKind;
  switch (record.kind) {
    case Kind::kKeyDown:
    case Kind::kKeyUp: {
      platform::Event event{record.kind == Kind::kKeyDown ? EventKind::kKeyDown
                                                          : EventKind::kKeyUp};
      event.virtual_key = record.virtual_key;
      return event;
    }
    case Kind::kActivate:
    case Kind::kDeactivate: {
      platform::Event event{EventKind::kActivate};
      event.active = record.kind == Kind::kActivate;
      return event;
    }
    default:
      return platform::Event{EventKind::kClose};
  }
}

}  // namespace

Player* Player::Start(Replay replay, GameHooks hooks, Options options) {
  auto* player = new Player(std::move(replay), platform::CurrentBackend(), std::move(hooks),
                            std::move(options));
  KeepForever(player);
  platform::SetBackend(player);
  soft::SetFileOpenHook([player](const char* name, const char* mode,
                                 const std::function<std::FILE*()>& open_normally) {
    return player->OpenFile(name, mode, open_normally);
  });
  return player;
}

Player::Player(Replay replay, platform::Backend& inner, GameHooks hooks, Options options)
    : WrappingBackend(inner),
      replay_(std::move(replay)),
      hooks_(std::move(hooks)),
      options_(std::move(options)),
      // A file cut short plays its last frame, then ends.
      end_frame_(replay_.end_frame.value_or(replay_.last_frame < INT_MAX ? replay_.last_frame + 1
                                                                         : INT_MAX)),
      seconds_(replay_.start_seconds) {
  if (!replay_.end_frame)
    std::fprintf(stderr,
                 "%s: %s: the recording has no end (it was cut short); it plays to frame %d\n",
                 options_.program.c_str(), options_.file.c_str(), end_frame_);
}

void Player::Part(const std::string& what) {
  if (parted_) return;  // the first difference is the one that tells
  parted_ = true;
  std::fprintf(stderr, "%s: %s: the playback parts from the recording %s\n",
               options_.program.c_str(), options_.file.c_str(), what.c_str());
}

std::size_t Player::Seek(std::size_t from, Kind kind) const {
  while (from < replay_.records.size() && replay_.records[from].kind != kind) ++from;
  return from;
}

void Player::TakeInner(std::vector<platform::Event>& raw) {
  // Only a close request or Esc of the window gets through: it stops the playback.
  for (const platform::Event& event : raw) {
    const bool stop =
        event.kind == platform::EventKind::kClose ||
        (event.kind == platform::EventKind::kKeyDown && event.virtual_key == VK_ESCAPE);
    if (stop) stopped_ = true;
  }
  raw.clear();
}

void Player::PollEvents(std::vector<platform::Event>& out) {
  std::vector<platform::Event> raw;
  inner_.PollEvents(raw);
  TakeInner(raw);
  if (stopped_) {
    out.push_back(platform::Event{platform::EventKind::kClose});
    return;
  }
  if (closed_) return;
  for (; next_event_ < replay_.records.size(); ++next_event_) {
    const Record& record = replay_.records[next_event_];
    if (record.frame > frame_) break;
    if (IsEvent(record.kind)) out.push_back(EventOf(record));
  }
  // At the end the window is closed, as the recorded session's was (or is, if it quit itself).
  if (frame_ >= end_frame_) {
    out.push_back(platform::Event{platform::EventKind::kClose});
    closed_ = true;
  }
}

void Player::WaitEvents(std::vector<platform::Event>& out) {
  for (PollEvents(out); out.empty(); PollEvents(out)) {
    std::vector<platform::Event> raw;
    inner_.WaitEvents(raw);
    TakeInner(raw);
  }
}

void Player::CheckDigest() {
  if (checked_frame_ == frame_) return;
  checked_frame_ = frame_;
  const auto recorded = replay_.digests.find(frame_);
  if (recorded == replay_.digests.end() || !hooks_.digest) return;
  if (hooks_.digest() == recorded->second) {
    if (!parted_) matched_frame_ = frame_;
    return;
  }
  std::string since = matched_frame_ < 0
                          ? std::string(" from the first digest on")
                          : "; it was the same at frame " + std::to_string(matched_frame_);
  Part("by frame " + std::to_string(frame_) + " (the game state differs" + since + ")");
}

void Player::Present(const platform::Picture& picture) {
  inner_.Present(picture);
  ++frame_;
  readings_ = 0;
  CheckDigest();
}

std::int64_t Player::NowMilliseconds() {
  const int reading = readings_++;
  for (next_time_ = Seek(next_time_, Kind::kTime); next_time_ < replay_.records.size();
       next_time_ = Seek(next_time_ + 1, Kind::kTime)) {
    const Record& record = replay_.records[next_time_];
    if (record.frame > frame_ || (record.frame == frame_ && record.reading > reading)) break;
    seconds_ = record.seconds;
  }
  return seconds_ * 1000;
}

void Player::Sleep(std::uint32_t milliseconds) {
  const std::size_t at = Seek(next_sleep_, Kind::kSleep);
  if (at < replay_.records.size() && replay_.records[at].frame == frame_ &&
      replay_.records[at].milliseconds == milliseconds) {
    next_sleep_ = at + 1;
  } else {
    Part("at frame " + std::to_string(frame_) + " (the game waits " + std::to_string(milliseconds) +
         " ms where the recording does not)");
  }
  // The wait itself is the wrapped backend's: real in the window, on the virtual clock headless.
  inner_.Sleep(milliseconds);
}

std::FILE* Player::OpenFile(const char* name, const char* mode,
                            const std::function<std::FILE*()>& open_normally) {
  if (std::find(hooks_.files.begin(), hooks_.files.end(), name) == hooks_.files.end())
    return open_normally();
  if (std::strchr(mode, 'r') == nullptr) {
    // A replay leaves the player's own score files alone unless asked.
    return options_.keep_saves ? open_normally() : host::OpenDiscardingStream();
  }
  const std::size_t at = Seek(next_read_, Kind::kRead);
  if (at >= replay_.records.size() || replay_.records[at].frame != frame_ ||
      replay_.records[at].name != name) {
    Part("at frame " + std::to_string(frame_) + " (the game reads " + name +
         " where the recording does not)");
    return open_normally();
  }
  next_read_ = at + 1;
  const std::optional<std::string>& bytes = replay_.records[at].bytes;
  if (!bytes) return nullptr;
  // The replay outlives the stream, so the bytes can be read in place.
  return host::OpenMemoryStream(*bytes);
}

int Player::Finish(int exit_code) {
  soft::SetFileOpenHook(nullptr);
  // A game that failed says so with its own code; one stopped by the viewer ends where it was.
  if (exit_code != 0) return exit_code;
  if (stopped_) return parted_ ? 3 : 0;
  CheckDigest();  // the end's, when no frame ran since
  if (frame_ < end_frame_)
    Part("at frame " + std::to_string(frame_) + " (the game ended; the recording ends at frame " +
         std::to_string(end_frame_) + ")");
  return parted_ ? 3 : 0;
}

}  // namespace replay
