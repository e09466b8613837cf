// Opening files on Linux: file names are bytes, and text and binary mode are the same.
#include "platform/host/open_file.h"

namespace host {

std::FILE* OpenFile(const std::string& path, const std::string& mode) {
  return std::fopen(path.c_str(), mode.c_str());
}

}  // namespace host
