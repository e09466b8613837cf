// Opening a file by its host path (UTF-8) with a stdio mode.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace host {

// std::fopen with a path in UTF-8, whatever the host's own file names are; files are always
// opened as bytes (no line-end translation), since the game's "t" and "b" modes read the same.
// The open never blocks. A folder never opens (errno EISDIR); for reading only a regular file
// opens (anything else, a FIFO or a device, fails with ENXIO).
std::FILE* OpenFile(const std::string& path, const std::string& mode);

// Why OpenFile failed with `error`, in a few words: "it is a folder", "not a regular file", or
// the system's text. The same on every host.
inline std::string OpenFailure(int error) {
  if (error == EISDIR) return "it is a folder";
  if (error == ENXIO) return "not a regular file";
  return std::strerror(error);
}

}  // namespace host
