// stdio streams that are not files: bytes held in memory, read as if they were a file's, and a
// stream that takes writes and keeps nothing.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// Reads `bytes`, which must outlive the stream; null when the host cannot make one.
std::FILE* OpenMemoryStream(const std::string& bytes);

// A stream that accepts every write and keeps none of it.
std::FILE* OpenDiscardingStream();

}  // namespace host
