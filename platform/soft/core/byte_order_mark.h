// The UTF-8 byte-order mark an editor may write before a score file's number.
#pragma once

#include <cstdio>

namespace soft {

// Steps over a UTF-8 byte-order mark at the start of a stream just opened for reading (as an
// editor may write one before the number); anything else is left to be read.
void SkipByteOrderMark(std::FILE* file);

}  // namespace soft
