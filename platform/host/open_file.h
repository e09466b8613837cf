// Opening a file by its host path (UTF-8) with a stdio mode.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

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

// The std::filesystem path of a UTF-8 path. A path made from a plain std::string takes the bytes
// in the system's code page on Windows, which would mangle any name outside ASCII.
inline std::filesystem::path PathFromUtf8(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// A UTF-8 path as the host writes paths to a person: in its own separators throughout (Windows:
// "\"), whichever the parts were joined with.
inline std::string ShownPath(const std::string& path) {
  std::filesystem::path shown = PathFromUtf8(path);
  shown.make_preferred();
  const std::u8string text = shown.u8string();
  return std::string(text.begin(), text.end());
}

// A folder is there (anything in the way of telling counts as none).
inline bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace host
