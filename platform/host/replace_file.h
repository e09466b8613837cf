// Writing a file so that what is already on disk survives a failed save.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// fopen for a write mode ("w", "wb", "w+"...) that leaves the old file as it was until the new
// one is whole: the stream writes a temporary file in the same folder, and fclose flushes it,
// syncs it and puts it in the old one's place. A failed write or close removes the temporary file
// and makes fclose fail; the old file stays. Opening fails where fopen would (a folder that
// cannot be written, a file that may not be written).
std::FILE* OpenReplacing(const std::string& path, const std::string& mode);

}  // namespace host
