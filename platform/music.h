// Music: a DirectMusic-like object model (performance, loader, segment) over our MIDI sequencer
// and synthesiser. Used by the music player; the objects are made with CoCreateInstance.
#pragma once

#include "platform/com.h"
#include "platform/types.h"

using MUSIC_TIME = std::int32_t;      // 768 ticks per quarter note
using REFERENCE_TIME = std::int64_t;  // 100 ns units

// Published identifiers.
inline constexpr GUID CLSID_DirectMusicPerformance = {
    0xD2AC2881, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
inline constexpr GUID IID_IDirectMusicPerformance2 = {
    0x6FC2CAE0, 0xBC78, 0x11D2, {0xAF, 0xA6, 0x00, 0xAA, 0x00, 0x24, 0xD8, 0xB6}};
inline constexpr GUID CLSID_DirectMusicLoader = {
    0xD2AC2892, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
inline constexpr GUID IID_IDirectMusicLoader = {
    0x2FFAACA2, 0x5DCA, 0x11D2, {0xAF, 0xA6, 0x00, 0xAA, 0x00, 0x24, 0xD8, 0xB6}};
inline constexpr GUID CLSID_DirectMusicSegment = {
    0xD2AC2882, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
inline constexpr GUID IID_IDirectMusicSegment2 = {
    0xD38894D1, 0xC052, 0x11D2, {0x87, 0x2F, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
inline constexpr GUID GUID_DirectMusicAllTypes = {
    0xD2AC2893, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
inline constexpr GUID GUID_StandardMIDIFile = {
    0x06621075, 0xE92E, 0x11D1, {0xA8, 0xC5, 0x00, 0xC0, 0x4F, 0xA3, 0x72, 0x6E}};
inline constexpr GUID GUID_Download = {
    0xD2AC28A7, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
inline constexpr GUID GUID_Unload = {
    0xD2AC28A8, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};

constexpr DWORD DMUS_OBJ_CLASS = 0x00000002;
constexpr DWORD DMUS_OBJ_FILENAME = 0x00000010;
constexpr DWORD DMUS_SEGF_DEFAULT = 0x00004000;
constexpr DWORD DMUS_SEGF_MEASURE = 0x00002000;
constexpr DWORD DMUS_SEG_REPEAT_INFINITE = 0xFFFFFFFF;

// Failures of our loader and performance, numbered as DirectMusic's own; the player only tests
// the sign.
constexpr HRESULT DMUS_E_LOADER_FAILEDOPEN = MakeResult(0x88781172);  // missing or unreadable
constexpr HRESULT DMUS_E_LOADER_FORMATNOTSUPPORTED = MakeResult(0x88781173);  // damaged file
constexpr HRESULT DMUS_E_NOT_INIT = MakeResult(0x88781132);  // performance not (or no longer) ready
constexpr HRESULT DMUS_E_OUT_OF_RANGE = MakeResult(0x88781137);  // times outside the segment

// Our own descriptor record: the fields the player fills, laid out to the documented size of 848
// bytes (the other fields are reserved here).
struct DMUS_OBJECTDESC {
  DWORD dwSize;
  DWORD dwValidData;
  GUID guidObject;
  GUID guidClass;
  BYTE reserved_date_version[16];
  WCHAR wszName[64];
  WCHAR wszCategory[64];
  WCHAR wszFileName[260];
  BYTE reserved_memory[16];
};
static_assert(sizeof(DMUS_OBJECTDESC) == 848);

class DirectMusic;  // handed back by Init and owned by the performance; nothing is asked of it
class MusicSegment;

class MusicPerformance {
 public:
  virtual HRESULT Init(DirectMusic** music, void* direct_sound, HWND window) = 0;
  virtual HRESULT AddPort(void* port) = 0;  // null: the default port, our synthesiser
  // The new segment takes the place of the one playing.
  virtual HRESULT PlaySegment(MusicSegment* segment, DWORD flags, REFERENCE_TIME start_time,
                              void** segment_state) = 0;
  // flags 0: stop now; DMUS_SEGF_MEASURE: at the next measure boundary.
  virtual HRESULT Stop(MusicSegment* segment, void* segment_state, MUSIC_TIME time,
                       DWORD flags) = 0;
  virtual HRESULT CloseDown() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~MusicPerformance() = default;
};

class MusicLoader {
 public:
  virtual HRESULT SetSearchDirectory(const GUID& object_class, const WCHAR* directory,
                                     BOOL clear) = 0;
  // Finds the descriptor's file name (Windows-style, relative to the search directory).
  virtual HRESULT GetObject(DMUS_OBJECTDESC* desc, const GUID& iid, void** out) = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~MusicLoader() = default;
};

class MusicSegment {
 public:
  virtual HRESULT SetParam(const GUID& type, DWORD group_bits, DWORD index, MUSIC_TIME time,
                           void* param) = 0;
  virtual HRESULT SetStartPoint(MUSIC_TIME start) = 0;
  virtual HRESULT GetLength(MUSIC_TIME* length) = 0;
  virtual HRESULT SetLoopPoints(MUSIC_TIME start, MUSIC_TIME end) = 0;
  virtual HRESULT SetRepeats(DWORD repeats) = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~MusicSegment() = default;
};

// The player hands the working directory to the loader as a wide string. On this platform the
// ANSI code page is UTF-8, the usual encoding of the host's file names; a byte that is not UTF-8
// becomes U+DC80 + byte, which the loader turns back into that byte, so any name reaches the
// host as it was. `length` -1: up to and with the terminator. Returns the characters written (or
// needed, when `out_size` is 0); 0 on failure.
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_PRECOMPOSED = 0x00000001;
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* text, int length, WCHAR* out,
                        int out_size);
