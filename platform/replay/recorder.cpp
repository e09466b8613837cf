// The recorder: everything passes through to the wrapped backend; what the game will see of it is
// written down. Lines are kept until a flush and written whole, so a killed program leaves a file
// that ends at a line end.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/host/open_file.h"
#include "platform/replay/replay.h"
#include "platform/soft/file_hook.h"

namespace replay {
namespace {

// Written to the disk at least this often while frames run.
constexpr std::int64_t kFlushMs = 500;

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t FloorSeconds(std::int64_t ms) { return ms / 1000 - (ms % 1000 < 0 ? 1 : 0); }

bool Reads(const char* mode) { return std::strchr(mode, 'r') != nullptr; }

}  // namespace

platform::Backend* KeepForever(platform::Backend* backend) {
  // Held from a global, so a leak checker sees them as reachable.
  static auto* kept = new std::vector<platform::Backend*>;
  kept->push_back(backend);
  return backend;
}

Recorder* Recorder::Start(const std::string& path, const std::string& program, GameHooks hooks,
                          std::string& error) {
  std::FILE* file = host::OpenFile(path, "wb");
  if (file == nullptr) {
    error = "cannot create the replay '" + path + "': " + std::strerror(errno);
    return nullptr;
  }
  // Unbuffered: each flush goes to the file in one write of whole lines.
  std::setvbuf(file, nullptr, _IONBF, 0);
  auto* recorder = new Recorder(file, path, program, platform::CurrentBackend(), std::move(hooks));
  KeepForever(recorder);
  // The header goes to the disk at once, so a file that takes nothing is refused before the game.
  if (!recorder->Flush(false)) {  // which closes the file
    error = "cannot write the replay '" + path + "': " + std::strerror(errno);
    return nullptr;
  }
  platform::SetBackend(recorder);
  soft::SetFileOpenHook([recorder](const char* name, const char* mode,
                                   const std::function<std::FILE*()>& open_normally) {
    return recorder->OpenFile(name, mode, open_normally);
  });
  return recorder;
}

Recorder::Recorder(std::FILE* file, std::string path, std::string program, platform::Backend& inner,
                   GameHooks hooks)
    : WrappingBackend(inner),
      file_(file),
      path_(std::move(path)),
      program_(std::move(program)),
      hooks_(std::move(hooks)) {
  last_seconds_ = FloorSeconds(inner_.NowMilliseconds());
  last_flush_ms_ = SteadyMs();
  Write(HeaderLine(last_seconds_, hooks_.language));
  frame_begins_at_ = pending_.size();
}

void Recorder::Note(const std::vector<platform::Event>& events, std::size_t from) {
  // Keys the game never reads are left out: nothing it does depends on them.
  for (std::size_t i = from; i < events.size(); ++i) Write(EventLine(frame_, events[i]));
}

void Recorder::PollEvents(std::vector<platform::Event>& out) {
  const std::size_t from = out.size();
  inner_.PollEvents(out);
  Note(out, from);
}

void Recorder::WaitEvents(std::vector<platform::Event>& out) {
  const std::size_t from = out.size();
  inner_.WaitEvents(out);
  Note(out, from);
}

void Recorder::Present(const platform::Picture& picture) {
  inner_.Present(picture);
  if (file_ == nullptr) return;
  ++frame_;
  readings_ = 0;
  frame_begins_at_ = written_ + pending_.size();
  if (frame_ > kMaxFrame) {
    Stop("a day of play is the most a replay holds");
    return;
  }
  if (frame_ % kDigestInterval == 0) {
    Write(DigestLine(frame_, hooks_.digest ? hooks_.digest() : 0));
    Flush();
  } else if (SteadyMs() - last_flush_ms_ >= kFlushMs) {
    Flush();
  }
}

std::int64_t Recorder::NowMilliseconds() {
  const std::int64_t ms = inner_.NowMilliseconds();
  const std::int64_t seconds = FloorSeconds(ms);
  // Only a change is written; the reading's number places it within the frame.
  if (seconds != last_seconds_) {
    Write(TimeLine(frame_, seconds, readings_));
    last_seconds_ = seconds;
  }
  ++readings_;
  return ms;
}

void Recorder::Sleep(std::uint32_t milliseconds) {
  Write(SleepLine(frame_, milliseconds));
  Flush();  // before the wait, which may be long
  inner_.Sleep(milliseconds);
}

std::FILE* Recorder::OpenFile(const char* name, const char* mode,
                              const std::function<std::FILE*()>& open_normally) {
  std::FILE* file = open_normally();
  if (file_ == nullptr || !Reads(mode) ||
      std::find(hooks_.files.begin(), hooks_.files.end(), name) == hooks_.files.end())
    return file;
  std::optional<std::string> bytes;
  if (file != nullptr) {
    // What the game will read: from where the file layer left the stream (past a byte-order
    // mark) to the end. The stream goes back there, so recording changes nothing the game reads.
    const long at = std::ftell(file);
    bytes.emplace();
    char chunk[4096];
    std::size_t got = 0;
    while (bytes->size() <= kMaxFileBytes && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
      bytes->append(chunk, got);
    std::clearerr(file);
    std::fseek(file, at < 0 ? 0 : at, SEEK_SET);
    if (bytes->size() > kMaxFileBytes) {
      // The frame in which the game reads it cannot be played back: the recording ends before it.
      Stop(std::string(name) + " holds more than " + std::to_string(kMaxFileBytes) +
               " bytes, more than a recording keeps",
           /*drop_this_frame=*/true);
      return file;
    }
  }
  Write(ReadLine(frame_, name, bytes));
  return file;
}

void Recorder::Stop(const std::string& why, bool drop_this_frame) {
  if (file_ == nullptr) return;
  std::fprintf(stderr, "%s: %s: the recording '%s' stops at frame %d\n", program_.c_str(),
               why.c_str(), path_.c_str(), frame_);
  if (drop_this_frame) {
    // What this frame wrote goes, so the file plays to the frame before, as a killed recording
    // plays to its last whole line.
    if (frame_begins_at_ >= written_) {
      pending_.resize(frame_begins_at_ - written_);
    } else {
      pending_.clear();
      std::fflush(file_);
      std::error_code ignored;
      std::filesystem::resize_file(path_, frame_begins_at_, ignored);
      written_ = frame_begins_at_;
    }
  }
  if (Flush()) std::fclose(file_);
  file_ = nullptr;
  failed_ = true;
}

void Recorder::Write(const std::string& line) {
  if (file_ == nullptr || line.empty()) return;
  pending_ += line;
  pending_ += '\n';
}

bool Recorder::Flush(bool report) {
  last_flush_ms_ = SteadyMs();
  if (file_ == nullptr || pending_.empty()) return true;
  const bool written = std::fwrite(pending_.data(), 1, pending_.size(), file_) == pending_.size() &&
                       std::fflush(file_) == 0;
  if (written) {
    written_ += pending_.size();
    pending_.clear();
    return true;
  }
  const int error = errno;
  pending_.clear();
  if (report && !failed_)
    std::fprintf(stderr, "%s: cannot write the replay '%s': %s\n", program_.c_str(), path_.c_str(),
                 std::strerror(error));
  failed_ = true;
  // A short write (a full disk) leaves part of a line: the file goes back to its last whole line
  // and takes nothing more, so it plays as far as it got, as a killed recording does.
  std::fclose(file_);
  file_ = nullptr;
  std::error_code ignored;
  std::filesystem::resize_file(path_, written_, ignored);
  errno = error;
  return false;
}

bool Recorder::Finish(int exit_code) {
  soft::SetFileOpenHook(nullptr);
  if (file_ == nullptr) return !failed_;
  // A game that failed before its first frame left nothing to play: no file is kept (the failure
  // has said why).
  if (exit_code != 0 && frame_ == 0) {
    std::fclose(file_);
    file_ = nullptr;
    std::remove(path_.c_str());
    return true;
  }
  // The digest before frame F is already there when F is a digest frame.
  if (frame_ == 0 || frame_ % kDigestInterval != 0)
    Write(DigestLine(frame_, hooks_.digest ? hooks_.digest() : 0));
  Write(EndLine(frame_));
  Flush();
  if (std::fclose(file_) != 0 && !failed_) {
    failed_ = true;
    std::fprintf(stderr, "%s: cannot write the replay '%s': %s\n", program_.c_str(), path_.c_str(),
                 std::strerror(errno));
  }
  file_ = nullptr;
  return !failed_;
}

}  // namespace replay
