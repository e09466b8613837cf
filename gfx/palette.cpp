// Loading the palette from a bitmap's colour table, and remembering where it came from.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/palette_bytes.h"
#include "platform/debug.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// Reads the colour table of a bitmap resource; false when there is no resource of that name.
bool LoadFromResource(const char* name) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC resource = FindResourceA(module, name, RT_BITMAP);
  if (resource == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, resource);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  // A resource that cannot be locked leaves the 3-3-2 table.
  if (bytes != nullptr) {
    gfx::ApplyPaletteResource(static_cast<const std::uint8_t*>(bytes),
                              SizeofResource(module, resource), pePalette);
  }
  return true;
}

void LoadFromFile(const char* name) {
  std::FILE* file = crt::fopen(name, "rb");
  if (file == nullptr) return;
  // The three reads of the original, one after another: file header, info header, colour table.
  std::uint8_t bytes[gfx::kPaletteFileBytes];
  std::size_t count = std::fread(bytes, 1, gfx::kFileHeaderBytes, file);
  if (count == gfx::kFileHeaderBytes) {
    count += std::fread(bytes + count, 1, gfx::kInfoHeaderBytes, file);
  }
  if (count == gfx::kFileHeaderBytes + gfx::kInfoHeaderBytes) {
    count += std::fread(bytes + count, 1, gfx::kColourTableBytes, file);
  }
  std::fclose(file);
  gfx::ApplyPaletteFile(bytes, count, pePalette);
}

}  // namespace

void DDSetPalette(const char* name) {
  if (bPalettized == 0) {
    OutputDebugStringA(Cp932("★ DDSetPalette() : パレットは存在しない!!\n"));
    return;
  }
  gfx::FillPalette332(pePalette);
  if (name != nullptr && !LoadFromResource(name)) LoadFromFile(name);
  if (lpPalette != nullptr) lpPalette->SetEntries(0, 0, 256, pePalette);
}

void DDLoadPalette(const char* name) {
  DDSetPalette(name);
  // A heap copy the shell frees with free() at shutdown. Copied before the old one goes, so the
  // remembered name itself can be passed in.
  char* copy = name != nullptr ? strdup(name) : nullptr;
  std::free(szPaletteFile);
  szPaletteFile = copy;
}
