// Code page 932 text. The program's texts are written in UTF-8 in the source and converted once
// to the code page 932 bytes the layers pass around.
#pragma once

#include <string>
#include <string_view>

// The code page 932 bytes of a UTF-8 literal; converted on first use, kept for the program's life.
const char* Cp932(const char* utf8);
// For display on the host (debug output, message boxes, logs).
std::string Cp932ToUtf8(std::string_view cp932);
