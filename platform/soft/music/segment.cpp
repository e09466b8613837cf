// The segment: its song, start point, loop points and repeats, made into a play request.
#include "platform/soft/music/objects.h"

namespace soft::music {

Segment::Segment(std::shared_ptr<const Song> song) : song_(std::move(song)) {}

HRESULT Segment::SetParam(const GUID& type, DWORD, DWORD, MUSIC_TIME, void*) {
  // The file is always read as a standard MIDI file, and the synthesiser holds the whole
  // SoundFont, so there is nothing to download or unload.
  if (type == GUID_StandardMIDIFile || type == GUID_Download || type == GUID_Unload) return S_OK;
  return E_NOTIMPL;
}

HRESULT Segment::SetStartPoint(MUSIC_TIME start) {
  if (start < 0 || start > song_->length) return DMUS_E_OUT_OF_RANGE;
  start_ = start;
  return S_OK;
}

HRESULT Segment::GetLength(MUSIC_TIME* length) {
  if (length == nullptr) return E_POINTER;
  *length = song_->length;
  return S_OK;
}

HRESULT Segment::SetLoopPoints(MUSIC_TIME start, MUSIC_TIME end) {
  if (start == 0 && end == 0) {  // the whole segment
    loop_start_ = 0;
    loop_end_ = song_->length;
    return S_OK;
  }
  if (start < 0 || end > song_->length || start >= end) return DMUS_E_OUT_OF_RANGE;
  loop_start_ = start;
  loop_end_ = end;
  return S_OK;
}

HRESULT Segment::SetRepeats(DWORD repeats) {
  repeats_ = repeats;
  return S_OK;
}

ULONG Segment::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

PlayRequest Segment::Request() const {
  const std::uint32_t repeats = repeats_ == DMUS_SEG_REPEAT_INFINITE ? kRepeatForever : repeats_;
  return PlayRequest{song_, start_, loop_start_, loop_end_, repeats};
}

}  // namespace soft::music
