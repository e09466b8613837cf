// The default face of a host that finds a font file and renders it with FreeType (Linux, Windows):
// OpenFaceFile (default_face.h) is FreeType's there, and this opens the file the host found.
#pragma once

#include <memory>
#include <string>

#include "platform/host/default_face.h"

namespace host {

// The face of `path`, the file the host found for the default font; with `path` empty, null with
// `unknown` as the problem; with a file that cannot be loaded, null with "cannot load the font P".
std::unique_ptr<GlyphFace> OpenDefaultFaceFile(const std::string& path, const std::string& unknown,
                                               int pixel_size, std::string& problem);

}  // namespace host
