// Read-only files and their mappings: CreateFileA, CreateFileMappingA, MapViewOfFile and friends.
#include "platform/host/mapping.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/files.h"
#include "platform/soft/faults.h"

namespace {

// A file handle and a mapping handle alike: an open host file and the file's size when opened.
struct HandleObject {
  enum class Kind { kFile, kMapping } kind;
  host::FileId fd;
  std::uint64_t size;
};

// Recursive, so a call holds it from look-up to use while its helpers take it too.
struct Registry {
  std::recursive_mutex mutex;
  std::set<HandleObject*> handles;
  std::map<const void*, std::size_t> views;  // view address -> mapped length
};

Registry& Handles() {
  static Registry registry;
  return registry;
}

HandleObject* Lookup(HANDLE handle, HandleObject::Kind kind) {
  auto* object = static_cast<HandleObject*>(handle);
  auto& registry = Handles();
  std::lock_guard lock(registry.mutex);
  auto it = registry.handles.find(object);
  if (it == registry.handles.end() || (*it)->kind != kind) return nullptr;
  return *it;
}

HANDLE Register(HandleObject::Kind kind, host::FileId fd, std::uint64_t size) {
  auto* object = new HandleObject{kind, fd, size};
  auto& registry = Handles();
  std::lock_guard lock(registry.mutex);
  registry.handles.insert(object);
  return object;
}

}  // namespace

HANDLE CreateFileA(const char* name, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
  if (soft::TakeFault("CreateFileA") != 0 || name == nullptr) return INVALID_HANDLE_VALUE;
  // Only reading is offered: the program opens files to map them.
  std::uint64_t size = 0;
  const host::FileId fd = host::OpenForReading(crt::HostPath(name), size);
  if (fd == host::kNoFile) return INVALID_HANDLE_VALUE;
  return Register(HandleObject::Kind::kFile, fd, size);
}

HANDLE CreateFileMappingA(HANDLE file, void*, DWORD, DWORD, DWORD, const char*) {
  std::lock_guard lock(Handles().mutex);
  if (soft::TakeFault("CreateFileMappingA") != 0) return nullptr;
  HandleObject* object = Lookup(file, HandleObject::Kind::kFile);
  if (object == nullptr) return nullptr;
  std::uint64_t size = 0;
  if (!host::SizeOf(object->fd, size)) return nullptr;
  // An empty file cannot be mapped, as on Windows.
  if (size == 0) return nullptr;
  // The mapping outlives the file handle, which the caller closes at once.
  const host::FileId fd = host::Duplicate(object->fd);
  if (fd == host::kNoFile) return nullptr;
  return Register(HandleObject::Kind::kMapping, fd, size);
}

const void* MapViewOfFile(HANDLE mapping, DWORD, DWORD offset_high, DWORD offset_low,
                          std::size_t length) {
  if (soft::TakeFault("MapViewOfFile") != 0) return nullptr;
  std::lock_guard lock(Handles().mutex);
  HandleObject* object = Lookup(mapping, HandleObject::Kind::kMapping);
  if (object == nullptr) return nullptr;
  const std::uint64_t offset = (static_cast<std::uint64_t>(offset_high) << 32) | offset_low;
  // Windows wants offsets on its 64 KiB allocation granularity.
  if (offset % 65536 != 0 || offset >= object->size) return nullptr;
  const std::uint64_t available = object->size - offset;
  if (length == 0) length = static_cast<std::size_t>(available);
  if (length > available) return nullptr;
  const void* view = host::MapView(object->fd, offset, length);
  if (view == nullptr) return nullptr;
  Handles().views[view] = length;
  return view;
}

BOOL UnmapViewOfFile(const void* view) {
  std::size_t length = 0;
  {
    auto& registry = Handles();
    std::lock_guard lock(registry.mutex);
    auto it = registry.views.find(view);
    if (it == registry.views.end()) return FALSE;
    length = it->second;
    registry.views.erase(it);
  }
  return host::UnmapView(view, length) ? TRUE : FALSE;
}

std::size_t MappedViewSize(const void* view) {
  auto& registry = Handles();
  std::lock_guard lock(registry.mutex);
  auto it = registry.views.find(view);
  return it == registry.views.end() ? 0 : it->second;
}

BOOL CloseHandle(HANDLE handle) {
  auto* object = static_cast<HandleObject*>(handle);
  {
    auto& registry = Handles();
    std::lock_guard lock(registry.mutex);
    if (registry.handles.erase(object) == 0) return FALSE;
  }
  host::Close(object->fd);
  delete object;
  return TRUE;
}
