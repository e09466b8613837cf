// Replays: a session recorded as it is played, and played back frame for frame. Both the recorder
// and the player wrap the installed backend, so the game sees the same key states, clock readings,
// waits and score files as in a live session. Read and written as text, one record a line:
//
//   karuneo-replay 1 start SECONDS [language CODE]
//                                       header: format version, calendar second at start, the
//                                       texts' language (none: Japanese, as every older replay)
//   F down KEY / F up KEY               a key, delivered before frame F (as in a key script)
//   F close / F activate / F deactivate window events, delivered before frame F
//   F time SECONDS [N]                  the clock reads SECONDS from reading N (0) of frame F on
//   F sleep MS                          the game waits MS milliseconds during frame F
//   F read NAME "BYTES" / F read NAME none   what a score file held when the game opened it
//   F digest HEX                        the game state's digest before frame F runs
//   F end                               the session ended before frame F
//
// Frame F counts the flips before it: frame 0 is the first GameFrame. Lines starting with '#'
// are comments.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace replay {

constexpr int kFormatVersion = 1;
// A digest is taken every this many frames, and at the end.
constexpr int kDigestInterval = 60;
// The most of a score file a recording keeps (the game reads a few bytes of it); a larger one
// stops the recording.
constexpr std::size_t kMaxFileBytes = 1 << 20;
// The last frame a replay may name: a day of play at 60 frames a second. A recording stops there.
constexpr int kMaxFrame = 24 * 60 * 60 * 60;
// The largest replay or key script read (a day of play is a few MB).
constexpr std::size_t kMaxReplayBytes = 64 << 20;
// Calendar seconds a replay holds: their milliseconds fit the clock.
constexpr std::int64_t kMaxCalendarSeconds = std::int64_t{1} << 42;
// How far a clock reading may lie from the start: the game counts seconds between two readings
// in an int, and every reading within half of that range of the start keeps every count in range.
constexpr std::int64_t kMaxClockSpan = INT32_MAX / 2;
// The earliest and latest start from which a recording can run its longest and still play back.
constexpr std::int64_t kMaxStartSeconds = kMaxCalendarSeconds - kMaxClockSpan;

// The language of a replay that names none.
inline constexpr char kReplayJapanese[] = "ja";

// What a replay needs of the game above the platform.
struct GameHooks {
  std::function<std::uint64_t()> digest;   // of the whole game state
  std::vector<std::string> files;          // the score files, by the names the game opens
  std::string language = kReplayJapanese;  // the texts' language, recorded in the header
};

// kDigest and kEnd are read from their lines but kept apart (Replay::digests, Replay::end_frame).
enum class Kind {
  kKeyDown,
  kKeyUp,
  kClose,
  kActivate,
  kDeactivate,
  kTime,
  kSleep,
  kRead,
  kDigest,
  kEnd
};

struct Record {
  int frame = 0;
  Kind kind = Kind::kKeyDown;
  int line = 0;                      // in the file, for messages
  int virtual_key = 0;               // keys
  int reading = 0;                   // kTime: which reading of the frame
  std::int64_t seconds = 0;          // kTime
  std::uint32_t milliseconds = 0;    // kSleep
  std::string name;                  // kRead
  std::optional<std::string> bytes;  // kRead: none when the file could not be opened
  std::uint64_t digest = 0;          // kDigest
};

struct Replay {
  int version = kFormatVersion;
  std::int64_t start_seconds = 0;
  std::string language = kReplayJapanese;
  std::vector<Record> records;           // in file order (frames never go back)
  std::map<int, std::uint64_t> digests;  // by frame
  std::optional<int> end_frame;          // absent when the recording was cut short
  int last_frame = 0;                    // of any record
};

// Keeps a recorder or player for the rest of the program: the layers may still report through the
// backend after main() returns, so none is ever destroyed.
platform::Backend* KeepForever(platform::Backend* backend);

// Reads a replay. On a fault returns nothing and `error` says "LINE: what is wrong".
std::optional<Replay> Parse(std::string_view text, std::string& error);
// Reads the file; `error` then says "PATH:LINE: what is wrong" or why it cannot be read.
std::optional<Replay> Load(const std::string& path, std::string& error);

// The one-line forms of the records, without the line end.
std::string HeaderLine(std::int64_t start_seconds, const std::string& language = kReplayJapanese);
std::string KeyLine(int frame, int virtual_key, bool down);      // empty for keys the game ignores
std::string EventLine(int frame, const platform::Event& event);  // keys, close, (de)activate
std::string TimeLine(int frame, std::int64_t seconds, int reading);
std::string SleepLine(int frame, std::uint32_t milliseconds);
std::string ReadLine(int frame, const std::string& name, const std::optional<std::string>& bytes);
std::string DigestLine(int frame, std::uint64_t digest);
std::string EndLine(int frame);

// A backend around another one: everything a recorder or player does not serve itself goes to
// the backend it wraps.
class WrappingBackend : public platform::Backend {
 public:
  explicit WrappingBackend(platform::Backend& inner) : inner_(inner) {}

  bool OpenWindow(const char* caption_cp932) override { return inner_.OpenWindow(caption_cp932); }
  void CloseWindow() override { inner_.CloseWindow(); }
  int ScreenWidth() override { return inner_.ScreenWidth(); }
  int ScreenHeight() override { return inner_.ScreenHeight(); }
  void ShowCursor(bool show) override { inner_.ShowCursor(show); }
  void PollEvents(std::vector<platform::Event>& out) override { inner_.PollEvents(out); }
  void WaitEvents(std::vector<platform::Event>& out) override { inner_.WaitEvents(out); }
  void Present(const platform::Picture& picture) override { inner_.Present(picture); }
  std::int64_t NowMilliseconds() override { return inner_.NowMilliseconds(); }
  void Sleep(std::uint32_t milliseconds) override { inner_.Sleep(milliseconds); }
  void DebugOutput(const char* text_cp932) override { inner_.DebugOutput(text_cp932); }
  void MessageBox(const char* text_cp932, const char* caption_cp932) override {
    inner_.MessageBox(text_cp932, caption_cp932);
  }
  void OpenAudio() override { inner_.OpenAudio(); }
  void CloseAudio() override { inner_.CloseAudio(); }

 protected:
  platform::Backend& inner_;
};

// Records a session into a file while passing everything through to the wrapped backend.
class Recorder final : public WrappingBackend {
 public:
  // Creates the file and writes its header; null, with `error` set, when it cannot be made. The
  // recorder is then installed as the backend and as the file hook. It is never destroyed: the
  // layers may still report after main() returns.
  // `program` begins the line of a later write failure.
  static Recorder* Start(const std::string& path, const std::string& program, GameHooks hooks,
                         std::string& error);

  // Writes the end (a digest and the end record) and closes the file; later calls do nothing.
  // False, after one line on stderr, when the file could not be written. A game that failed
  // (`exit_code` not 0) before its first frame leaves no file.
  bool Finish(int exit_code = 0);

  void PollEvents(std::vector<platform::Event>& out) override;
  void WaitEvents(std::vector<platform::Event>& out) override;
  void Present(const platform::Picture& picture) override;
  std::int64_t NowMilliseconds() override;
  void Sleep(std::uint32_t milliseconds) override;

 private:
  Recorder(std::FILE* file, std::string path, std::string program, platform::Backend& inner,
           GameHooks hooks);
  std::FILE* OpenFile(const char* name, const char* mode,
                      const std::function<std::FILE*()>& open_normally);
  void Note(const std::vector<platform::Event>& events, std::size_t from);
  void Write(const std::string& line);
  // Writes the lines kept so far; a failure is said once on stderr when `report` is set. After a
  // failure the file is cut back to its last whole line and closed.
  bool Flush(bool report = true);
  // Ends the recording here with one line on stderr: the file keeps what was written so far, or
  // only what came before this frame.
  void Stop(const std::string& why, bool drop_this_frame = false);

  std::FILE* file_;
  std::string path_;
  std::string program_;
  GameHooks hooks_;
  std::string pending_;
  int frame_ = 0;
  int readings_ = 0;  // clock readings in this frame
  std::int64_t last_seconds_ = 0;
  std::int64_t last_flush_ms_ = 0;   // steady clock
  std::size_t written_ = 0;          // bytes of whole lines in the file
  std::size_t frame_begins_at_ = 0;  // bytes of the lines before this frame's, written or not
  bool failed_ = false;
};

// Plays a replay back on the wrapped backend. The wrapped backend's own events are ignored but a
// close request and Esc, which stop the playback.
class Player final : public WrappingBackend {
 public:
  struct Options {
    std::string program;  // messages begin "PROGRAM: FILE: "
    std::string file;
    bool keep_saves = false;  // score files the game writes reach the disk (else thrown away)
  };
  // Installs the player as the backend and as the file hook; never destroyed (as the recorder).
  static Player* Start(Replay replay, GameHooks hooks, Options options);

  // After WinMain: checks the end; returns the game's exit code when it is not 0, else 3 when the
  // playback parted from the recording, else 0.
  int Finish(int exit_code);
  bool parted() const { return parted_; }

  void PollEvents(std::vector<platform::Event>& out) override;
  void WaitEvents(std::vector<platform::Event>& out) override;
  void Present(const platform::Picture& picture) override;
  std::int64_t NowMilliseconds() override;
  void Sleep(std::uint32_t milliseconds) override;

 private:
  Player(Replay replay, platform::Backend& inner, GameHooks hooks, Options options);
  std::FILE* OpenFile(const char* name, const char* mode,
                      const std::function<std::FILE*()>& open_normally);
  void TakeInner(std::vector<platform::Event>& out);
  std::size_t Seek(std::size_t from, Kind kind) const;
  void CheckDigest();
  void Part(const std::string& what);

  Replay replay_;
  GameHooks hooks_;
  Options options_;
  int end_frame_;
  std::size_t next_event_ = 0;  // index into replay_.records of the next event to deliver
  std::size_t next_time_ = 0;
  std::size_t next_sleep_ = 0;
  std::size_t next_read_ = 0;
  std::int64_t seconds_;
  int frame_ = 0;
  int readings_ = 0;
  int checked_frame_ = -1;  // of the last digest compared
  int matched_frame_ = -1;  // of the last digest that was the same
  bool closed_ = false;     // the end's close has been delivered
  bool stopped_ = false;    // by a close request or Esc of the wrapped backend
  bool parted_ = false;
};

}  // namespace replay
