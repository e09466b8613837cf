// Streams that are not files on the POSIX hosts (Linux, the browser): fmemopen, and /dev/null.
#include "platform/host/memory_stream.h"

namespace host {

std::FILE* OpenMemoryStream(const std::string& bytes) {
  // fmemopen refuses a size of 0; an empty file reads as /dev/null does.
  if (bytes.empty()) return std::fopen("/dev/null", "r");
  return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
}

std::FILE* OpenDiscardingStream() { return std::fopen("/dev/null", "w"); }

}  // namespace host
