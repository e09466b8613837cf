// Stepping over a UTF-8 byte-order mark at the start of a text stream.
#include "platform/soft/core/byte_order_mark.h"

namespace soft {

void SkipByteOrderMark(std::FILE* file) {
  // Only a stream that can go back to its start is looked at (a pipe is read as it comes).
  if (file == nullptr || std::ftell(file) != 0) return;
  unsigned char head[3] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, file);
  if (n == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) return;
  std::fseek(file, 0, SEEK_SET);
}

}  // namespace soft
