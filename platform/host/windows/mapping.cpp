// Read-only files and their mappings on Windows: CreateFileW, CreateFileMappingW, MapViewOfFile.
#include "platform/host/mapping.h"

#include <windows.h>

#include <mutex>
#include <unordered_map>

#include "platform/host/windows/wide.h"

namespace host {
namespace {

HANDLE HandleOf(FileId file) { return reinterpret_cast<HANDLE>(file); }

// Each view keeps the mapping object it came from until it is unmapped.
std::mutex views_mutex;
std::unordered_map<const void*, HANDLE>& Views() {
  static std::unordered_map<const void*, HANDLE> views;
  return views;
}

}  // namespace

FileId OpenForReading(const std::string& path, std::uint64_t& size) {
  HANDLE file = CreateFileW(windows::Wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kNoFile;
  // A folder or a device is not a file to map.
  if (GetFileType(file) != FILE_TYPE_DISK || !SizeOf(reinterpret_cast<FileId>(file), size)) {
    CloseHandle(file);
    return kNoFile;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    return kNoFile;
  }
  return reinterpret_cast<FileId>(file);
}

bool SizeOf(FileId file, std::uint64_t& size) {
  LARGE_INTEGER n{};
  if (!GetFileSizeEx(HandleOf(file), &n)) return false;
  size = static_cast<std::uint64_t>(n.QuadPart);
  return true;
}

FileId Duplicate(FileId file) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), HandleOf(file), GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return kNoFile;
  return reinterpret_cast<FileId>(copy);
}

void Close(FileId file) { CloseHandle(HandleOf(file)); }

const void* MapView(FileId file, std::uint64_t offset, std::size_t length) {
  if (length == 0) return nullptr;
  // The mapping object covers the file as it is; the view asked for lies within it.
  HANDLE mapping = CreateFileMappingW(HandleOf(file), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return nullptr;
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, static_cast<DWORD>(offset >> 32),
                                   static_cast<DWORD>(offset), length);
  if (view == nullptr) {
    CloseHandle(mapping);
    return nullptr;
  }
  std::lock_guard lock(views_mutex);
  Views()[view] = mapping;
  return view;
}

bool UnmapView(const void* view, std::size_t) {
  HANDLE mapping = nullptr;
  {
    std::lock_guard lock(views_mutex);
    auto it = Views().find(view);
    if (it == Views().end()) return false;
    mapping = it->second;
    Views().erase(it);
  }
  const bool unmapped = UnmapViewOfFile(view) != 0;
  CloseHandle(mapping);
  return unmapped;
}

}  // namespace host
