// DirectSound result codes by name, on the debug output.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/debug.h"
#include "sound/sound.h"

namespace {

// Turns a result code into its symbolic name by searching a fixed table, then writes that name and
// the caller's text as one line on the debug output. A code that is not in the table gets a
// fallback name.
struct ErrorName {
  // Unsigned, so values from 0x80000000 up fit without narrowing; DSError casts its signed HRESULT
  // to match.
  std::uint32_t code;
  const char* name;
};

constexpr ErrorName kErrorNames[] = {
    {0x00000000, "DS_OK"},
    {0x8878000A, "DSERR_ALLOCATED"},
    {0x88780082, "DSERR_ALREADYINITIALIZED"},
    {0x88780064, "DSERR_BADFORMAT"},
    {0x88780096, "DSERR_BUFFERLOST"},
    {0x8878001E, "DSERR_CONTROLUNAVAIL"},
    {0x80004005, "DSERR_GENERIC"},
    {0x88780032, "DSERR_INVALIDCALL"},
    {0x80070057, "DSERR_INVALIDPARAM"},
    {0x80040110, "DSERR_NOAGGREGATION"},
    {0x88780078, "DSERR_NODRIVER"},
    {0x80004002, "DSERR_NOINTERFACE"},
    {0x887800A0, "DSERR_OTHERAPPHASPRIO"},
    {0x8007000E, "DSERR_OUTOFMEMORY"},
    {0x88780046, "DSERR_PRIOLEVELNEEDED"},
    {0x887800AA, "DSERR_UNINITIALIZED"},
    {0x80004001, "DSERR_UNSUPPORTED"},
};

}  // namespace

void DSError(const char* text, HRESULT hr) {
  const char* name = "??? Unknown Error";
  for (const ErrorName& entry : kErrorNames) {
    if (entry.code == static_cast<std::uint32_t>(hr)) {
      name = entry.name;
      break;
    }
  }
  char line[128];
  // snprintf returns the length it needed, not what it stored. At 128 or more only 127 characters
  // and the terminator fit, so line[126] is the last visible one.
  const int wanted =
      std::snprintf(line, sizeof line, "DS : %s : Error code| %s |\n", text ? text : "", name);
  // A text too long for the line is cut; the line still ends as one line.
  if (wanted >= static_cast<int>(sizeof line)) line[sizeof line - 2] = '\n';
  OutputDebugStringA(line);
}
