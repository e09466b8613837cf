// Streams behind crt::fopen that protect what is already on disk.
#pragma once

#include <cstdio>
#include <string>

namespace soft {

// fopen for a write mode ("w", "wb", "w+"...) that leaves the old file as it was until the new
// one is whole: the stream writes a temporary file in the same folder, and fclose flushes it,
// syncs it and renames it over the old one. A failed write or close removes the temporary file
// and makes fclose fail; the old file stays. Opening fails where fopen would (a folder that
// cannot be written, a file that may not be written).
std::FILE* OpenReplacing(const std::string& path, const std::string& mode);

// Steps over a UTF-8 byte-order mark at the start of a stream just opened for reading (as an
// editor may write one before the number); anything else is left to be read.
void SkipByteOrderMark(std::FILE* file);

}  // namespace soft
