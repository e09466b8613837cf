// Files and resources. Names come Windows-style ("bmp\back.bmp"), relative to the working
// directory; the platform maps the backslash to the host's separator and places the game's assets
// and its score files in the folders the program was given (the working directory by default).
#pragma once

#include <cstdio>
#include <string>

#include "platform/types.h"

namespace crt {
// fopen with a Windows-style name; the stream is an ordinary C stream (fscanf, fprintf, fclose).
// A write mode replaces the old file only when fclose succeeds; text read ("r") skips a UTF-8
// byte-order mark.
std::FILE* fopen(const char* name, const char* mode);
// The host path for a Windows-style name: an absolute one as it stands, a relative one in the
// data folder (bmp\, wave\, midi\) or the save folder (anything else), a leading ".\" dropped.
std::string HostPath(const char* name);
// The current working directory as "." (null when even that does not fit), so that a working
// directory of any length can be named in 260 bytes.
char* getcwd(char* buffer, int size);
}  // namespace crt

// Read-only file mapping, as the wave loader uses it.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD FILE_MAP_READ = 0x0004;

HANDLE CreateFileA(const char* name, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD flags, HANDLE template_file);
HANDLE CreateFileMappingA(HANDLE file, void* security, DWORD protect, DWORD size_high,
                          DWORD size_low, const char* name);
const void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low,
                          std::size_t length);
BOOL UnmapViewOfFile(const void* view);
// The length in bytes of a view from MapViewOfFile, 0 for anything else: how far a parser of the
// view may read once the file handle is closed.
std::size_t MappedViewSize(const void* view);
BOOL CloseHandle(HANDLE handle);

// Resources. The program carries none: every look-up finds nothing.
using HRSRC = void*;
using HGLOBAL = void*;
inline const char* const RT_BITMAP = reinterpret_cast<const char*>(2);
HMODULE GetModuleHandleA(const char* name);
HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
const void* LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Global heap, as the sound layer allocates its records.
constexpr UINT GMEM_ZEROINIT = 0x0040;
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
HGLOBAL GlobalFree(HGLOBAL block);  // null on success
