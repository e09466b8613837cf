// The COM stand-in: initialisation, and object creation by class and interface identifier
// (only the music objects are made this way).
#pragma once

#include "platform/types.h"

struct GUID {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.data4[i] != b.data4[i]) return false;
  return true;
}

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeResult(0x80040154);  // no such class

HRESULT CoInitialize(void* reserved);  // S_OK, or S_FALSE when already initialised
void CoUninitialize();
// Makes the object of class `clsid` and hands out its interface `iid` (see platform/music.h).
HRESULT CoCreateInstance(const GUID& clsid, void* outer, DWORD context, const GUID& iid,
                         void** object);
