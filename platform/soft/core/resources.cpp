// Resources and the global heap. The program carries no resources: every look-up finds nothing.
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/soft/failure.h"
#include "platform/soft/faults.h"

namespace {
char module_marker;  // what GetModuleHandleA hands out: non-null, never dereferenced
}

HMODULE GetModuleHandleA(const char*) { return reinterpret_cast<HMODULE>(&module_marker); }
HRSRC FindResourceA(HMODULE, const char*, const char*) { return nullptr; }
HGLOBAL LoadResource(HMODULE, HRSRC) { return nullptr; }
const void* LockResource(HGLOBAL) { return nullptr; }
DWORD SizeofResource(HMODULE, HRSRC) { return 0; }

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  if (soft::TakeFault("GlobalAlloc") != 0) return nullptr;
  // A zero-byte block is still a distinct block.
  if (bytes == 0) bytes = 1;
  void* block = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(1, bytes) : std::malloc(bytes);
  if (block == nullptr) soft::NoteFailure("out of memory (" + std::to_string(bytes) + " bytes)");
  return block;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  std::free(block);
  return nullptr;
}
