// The DirectMusic-like objects over our reader, sequencer and synthesiser. Made by
// CoCreateInstance (performance, loader) and by the loader (segments).
#pragma once

#include <memory>
#include <string>

#include "platform/music.h"
#include "platform/soft/music/port.h"
#include "platform/soft/music/sequencer.h"

// Handed back by Init; the performance owns it. Nothing is asked of it.
class DirectMusic {};

namespace soft::music {

class Segment final : public MusicSegment {
 public:
  explicit Segment(std::shared_ptr<const Song> song);

  HRESULT SetParam(const GUID& type, DWORD group_bits, DWORD index, MUSIC_TIME time,
                   void* param) override;
  HRESULT SetStartPoint(MUSIC_TIME start) override;
  HRESULT GetLength(MUSIC_TIME* length) override;
  HRESULT SetLoopPoints(MUSIC_TIME start, MUSIC_TIME end) override;
  HRESULT SetRepeats(DWORD repeats) override;
  ULONG Release() override;

  // What the performance plays: the song and the segment's settings as they are now.
  PlayRequest Request() const;

 private:
  std::shared_ptr<const Song> song_;
  MUSIC_TIME start_ = 0;
  MUSIC_TIME loop_start_ = 0;
  MUSIC_TIME loop_end_ = 0;
  DWORD repeats_ = 0;
  ULONG refs_ = 1;
};

class Performance final : public MusicPerformance {
 public:
  HRESULT Init(DirectMusic** music, void* direct_sound, HWND window) override;
  HRESULT AddPort(void* port) override;
  HRESULT PlaySegment(MusicSegment* segment, DWORD flags, REFERENCE_TIME start_time,
                      void** segment_state) override;
  HRESULT Stop(MusicSegment* segment, void* segment_state, MUSIC_TIME time, DWORD flags) override;
  HRESULT CloseDown() override;
  ULONG Release() override;

 private:
  ~Performance() override;
  void ClosePort();

  bool ready_ = false;
  std::unique_ptr<DirectMusic> direct_music_;
  std::unique_ptr<MusicPort> port_;
  ULONG refs_ = 1;
};

class Loader final : public MusicLoader {
 public:
  HRESULT SetSearchDirectory(const GUID& object_class, const WCHAR* directory, BOOL clear) override;
  HRESULT GetObject(DMUS_OBJECTDESC* desc, const GUID& iid, void** out) override;
  ULONG Release() override;

 private:
  std::string directory_ = ".";  // UTF-8
  ULONG refs_ = 1;
};

}  // namespace soft::music
