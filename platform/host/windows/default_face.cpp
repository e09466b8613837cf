// The default face on Windows: the font file shipped beside the program, since Windows has no
// Unifont, rendered by FreeType (common/freetype_face.cpp).
#include "platform/host/default_face.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

#include "platform/host/common/freetype_face.h"
#include "platform/host/windows/wide.h"

namespace host {
namespace {

std::string FindDefaultFontFile() {
  std::wstring exe(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
  if (n == 0 || n >= exe.size()) return "";
  exe.resize(n);
  const std::filesystem::path folder = std::filesystem::path(exe).parent_path();
  for (const wchar_t* name : {L"unifont_jp.otf", L"unifont.otf"}) {
    std::error_code error;
    if (std::filesystem::is_regular_file(folder / name, error))
      return windows::Narrow((folder / name).wstring());
  }
  return "";
}

}  // namespace

std::unique_ptr<GlyphFace> OpenDefaultFace(int pixel_size, std::string& problem) {
  return OpenDefaultFaceFile(FindDefaultFontFile(),
                             "no font (unifont_jp.otf or unifont.otf) beside the program",
                             pixel_size, problem);
}

}  // namespace host
