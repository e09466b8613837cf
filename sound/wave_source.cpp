// Where a wave's bytes come from: the program's resources, or a file mapped read-only.
#include "platform/debug.h"
#include "platform/files.h"
#include "platform/text.h"
#include "sound/sound.h"

// Finds a named wave in the program's resources or in a file mapped read-only, and has DSParseWave
// locate the format and sample data inside it. The results are pointers into those bytes, not
// copies, so they last only as long as the resource or the mapped view. DSLoadWave tries the
// resource first and the file second. Both functions return 1 on success and 0 on failure, tracing
// their progress on the debug output.
int DSGetResource(const char* name, const WAVEFORMATEX** format, const BYTE** data, DWORD* size) {
  if (name == nullptr) {
    OutputDebugStringA(Cp932("DSGetResource : ﾘｿｰｽ名が与えられていない!!\n"));
    return 0;
  }
  OutputDebugStringA(Cp932("☆ DSGetResource : ["));
  OutputDebugStringA(name);
  OutputDebugStringA(Cp932("] ﾘｿｰｽ名 OK!!\n"));

  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, name, "WAVE");
  if (found == nullptr) return 0;  // silent: the file is tried next
  OutputDebugStringA(Cp932("☆ DSGetResource : ﾘｿｰｽ発見!!\n"));

  HGLOBAL loaded = LoadResource(module, found);
  if (loaded == nullptr) {
    OutputDebugStringA(Cp932("DSGetResource : LoadResource() ｴﾗｰ です!!\n"));
    return 0;
  }
  OutputDebugStringA(Cp932("☆DSGetResource : ﾘｿｰｽ ﾛｰﾄﾞ OK!!\n"));

  const void* image = LockResource(loaded);
  if (image == nullptr) {
    OutputDebugStringA(Cp932("DSGetResource : LockResource() ｴﾗｰ!!\n"));
    return 0;
  }
  OutputDebugStringA(Cp932("☆DSGetResource : ﾘｿｰｽ ﾛｯｸ OK!!\n"));

  // The resource's real size bounds the parse, so lengths written inside the image cannot lead
  // past its end.
  if (DSParseWave(static_cast<const BYTE*>(image), SizeofResource(module, found), format, data,
                  size) == 0) {
    OutputDebugStringA(Cp932("★DSGetResource : DSParseWave() ｴﾗｰ!!\n"));
    return 0;
  }
  OutputDebugStringA(Cp932("☆DSGetResource : Waveﾃﾞｰﾀ の分解 OK!!\n"));
  return 1;  // resources live as long as the program
}

// On success the caller receives the view through `view` and must unmap it, but only after it has
// finished with *format and *data, which point into it. DSLoadWave does this with a guard object.
int DSGetFile(const char* name, const WAVEFORMATEX** format, const BYTE** data, DWORD* size,
              const void** view) {
  if (name == nullptr) {
    OutputDebugStringA(Cp932("DSGetFile : ﾌｧｲﾙ名が与えられていない!!\n"));
    return 0;
  }
  OutputDebugStringA(Cp932("☆DSGetFile : ["));
  OutputDebugStringA(name);
  OutputDebugStringA(Cp932("] ﾌｧｲﾙ名 OK!!\n"));
  if (view != nullptr) *view = nullptr;

  HANDLE file =
      CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // CreateFileA signals failure with INVALID_HANDLE_VALUE, while the two mapping calls below
  // signal it with null.
  if (file == INVALID_HANDLE_VALUE) {
    OutputDebugStringA(Cp932("★DSGetFile : ﾌｧｲﾙ ｵｰﾌﾟﾝ ｴﾗｰ!!\n"));
    return 0;
  }
  OutputDebugStringA(Cp932("☆DSGetFile : ﾌｧｲﾙ発見!!\n"));

  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  // The mapping object keeps the file open by itself. Closing the handle before the null test
  // covers both outcomes.
  CloseHandle(file);
  if (mapping == nullptr) {
    OutputDebugStringA(Cp932("★DSGetFile : ﾌｧｲﾙ ﾒﾓﾘﾏｯﾋﾟﾝｸﾞ ｵﾌﾞｼﾞｪｸﾄ 生成失敗!!\n"));
    return 0;
  }
  OutputDebugStringA(Cp932("☆DSGetFile : ﾌｧｲﾙ ﾒﾓﾘﾏｯﾋﾟﾝｸﾞ ｵﾌﾞｼﾞｪｸﾄ 生成成功!!\n"));

  // A length of 0 maps from the offset to the end of the file. The view in turn outlives the
  // mapping handle closed next.
  const void* mapped = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);
  if (mapped == nullptr) {
    OutputDebugStringA(Cp932("★DSGetFile : ﾌｧｲﾙ ﾏｯﾋﾟﾝｸﾞ失敗!!\n"));
    return 0;
  }
  OutputDebugStringA(Cp932("☆DSGetFile : ﾌｧｲﾙ ﾏｯﾋﾟﾝｸﾞ成功!!\n"));

  // The parser reads no further than the view reaches; past 4 GiB it has more than it can use.
  const std::size_t view_size = MappedViewSize(mapped);
  // Clamped because a plain cast would wrap: a view of 0x100000010 bytes would be passed on as 16.
  const DWORD image_size =
      view_size > 0xFFFFFFFFu ? DWORD{0xFFFFFFFF} : static_cast<DWORD>(view_size);
  if (DSParseWave(static_cast<const BYTE*>(mapped), image_size, format, data, size) == 0) {
    // *view is still null here, so the caller will not unmap the same view again.
    UnmapViewOfFile(mapped);
    OutputDebugStringA(Cp932("★DSGetFile : DSParseWave() ｴﾗｰ!!\n"));
    return 0;
  }
  OutputDebugStringA(Cp932("☆DSGetFile : Waveﾃﾞｰﾀ の分解 OK!!\n"));
  if (view != nullptr) *view = mapped;
  return 1;
}
