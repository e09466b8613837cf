// UTF-16 (the objects' wide names) to and from UTF-8 (the host's file names).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace soft::music {

// Nothing when the text holds a lone surrogate: such a name names no host file.
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);
// Bytes that are not UTF-8 become U+FFFD each.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace soft::music
