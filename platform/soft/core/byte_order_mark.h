// The byte-order marks an editor may write before a score file's number.
#pragma once

#include <cstdio>

namespace soft {

// A stream just opened for reading text, past what an editor may have put before the number:
// every UTF-8 byte-order mark at its start is stepped over, and a file in UTF-16 (with its mark)
// is read as the same text in UTF-8 from a stream in memory, which takes the place of `file`
// (then closed). Anything else is left to be read as it is; a stream that cannot go back to its
// start (a pipe) is read as it comes.
std::FILE* SkipByteOrderMarks(std::FILE* file);

}  // namespace soft
