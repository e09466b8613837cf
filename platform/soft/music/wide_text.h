// UTF-16 (the objects' wide names) to and from the host's file names. File names on Linux are
// bytes, UTF-8 by custom but not always: a byte that is not part of UTF-8 travels as the lone
// surrogate U+DC80 + byte and comes back as itself, so every name survives the round trip.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace soft::music {

// Nothing when the text holds a lone surrogate other than an escaped byte: such a name names no
// host file.
std::optional<std::string> Utf16ToHostBytes(std::u16string_view text);
std::u16string HostBytesToUtf16(std::string_view bytes);

}  // namespace soft::music
