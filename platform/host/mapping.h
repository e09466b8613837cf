// Read-only files mapped into memory, under CreateFileA, CreateFileMappingA and MapViewOfFile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// A file open for reading; kNoFile when there is none.
using FileId = std::intptr_t;
constexpr FileId kNoFile = -1;

// Opens a regular file (a folder or a device is not a file to map) for reading, and says its size.
FileId OpenForReading(const std::string& path, std::uint64_t& size);

// The file's size now; false when it cannot be told.
bool SizeOf(FileId file, std::uint64_t& size);

// A second handle of the same open file, which outlives the first.
FileId Duplicate(FileId file);

void Close(FileId file);

// `length` bytes from `offset` (a multiple of 65,536) of the file as read-only memory; null
// when they cannot be had. Undone with UnmapView and the same length.
const void* MapView(FileId file, std::uint64_t offset, std::size_t length);
bool UnmapView(const void* view, std::size_t length);

}  // namespace host
