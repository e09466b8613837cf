// The browser's default font: the glyph table made at build time from Unifont (glyphs.cpp reads it).
#include "platform/host/font.h"

#include "platform/host/web/tables.h"

namespace host {

std::string FindDefaultFontFile() { return web::kGlyphTablePath; }

}  // namespace host
