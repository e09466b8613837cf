// The browser's SoundFont: TimGM6mb, in the page's file package where Debian keeps it.
#include <filesystem>
#include <system_error>

#include "platform/host/soundfont.h"

namespace host {

std::vector<std::string> SoundFontCandidates() {
  static constexpr char kPacked[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  std::error_code error;
  if (!std::filesystem::is_regular_file(kPacked, error)) return {};
  return {kPacked};
}

}  // namespace host
