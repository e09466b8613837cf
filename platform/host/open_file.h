// Opening a file by its host path (UTF-8) with a stdio mode.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// std::fopen with a path in UTF-8, whatever the host's own file names are; files are always
// opened as bytes (no line-end translation), since the game's "t" and "b" modes read the same.
std::FILE* OpenFile(const std::string& path, const std::string& mode);

}  // namespace host
