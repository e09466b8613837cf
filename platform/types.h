// Basic types and result codes shared by every platform service. The layers above were written
// against Windows and DirectX; these are our own definitions of the few types they use, with the
// documented numeric values where a value is compared.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = std::int32_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using SHORT = std::int16_t;
using HRESULT = std::int32_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using WCHAR = char16_t;          // UTF-16 code unit
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = std::uint16_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are pointers to our own opaque objects.
struct PlatformWindow;
using HWND = PlatformWindow*;
struct PlatformInstance;
using HINSTANCE = PlatformInstance*;
using HMODULE = HINSTANCE;
using HANDLE = void*;

struct RECT {
  LONG left, top, right, bottom;
};
struct POINT {
  LONG x, y;
};

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr HRESULT MakeResult(std::uint32_t value) { return static_cast<HRESULT>(value); }

// Generic COM result codes.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002);
constexpr HRESULT E_POINTER = MakeResult(0x80004003);
constexpr HRESULT E_FAIL = MakeResult(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000E);
constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeResult(0x800401F0);

inline void SetRect(RECT* r, LONG left, LONG top, LONG right, LONG bottom) {
  *r = RECT{left, top, right, bottom};
}
