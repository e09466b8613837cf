// The default font through fontconfig: Unifont JP first, then Unifont, and never a substitute.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/default_face.h"
#include "platform/soft/display/font.h"
#include "tests/support/temp_dir.h"

namespace display_test {
namespace {

namespace fs = std::filesystem;

// Checks which font file host::OpenDefaultFace picks when fontconfig can see a chosen set of
// fonts. For each case the test links those fonts into a scratch folder, writes a configuration
// naming that folder and points FONTCONFIG_FILE at it before opening the face. DejaVu stands for a
// font that must be passed over, even when it is the one font there.
constexpr char kUnifontJp[] = "/usr/share/fonts/opentype/unifont/unifont_jp.otf";
constexpr char kUnifont[] = "/usr/share/fonts/opentype/unifont/unifont.otf";
constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Each case sees only the fonts it lists, through a configuration of its own.
TEST(DefaultFont, UnifontJpThenUnifontAndNoSubstitute) {
  for (const char* font : {kUnifontJp, kUnifont, kDejaVu})
    if (!fs::exists(font)) GTEST_SKIP() << font << " is not installed";
  const test_support::TempDir scratch("karuneo-fc");
  const fs::path dir = scratch / "case";
  struct Case {
    std::vector<const char*> fonts;
    std::string found;
  } cases[] = {
      {{kDejaVu, kUnifont, kUnifontJp}, "unifont_jp.otf"},
      {{kDejaVu, kUnifont}, "unifont.otf"},
      {{kDejaVu}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    // Clears the links, configuration and cache of the case before, so its fonts cannot be found
    // again.
    fs::remove_all(dir);
    fs::create_directories(dir / "fonts");
    for (const char* font : c.fonts)
      fs::create_symlink(font, dir / "fonts" / fs::path(font).filename());
    std::ofstream(dir / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>"
        << "<dir>" << (dir / "fonts").string() << "</dir><cachedir>" << (dir / "cache").string()
        << "</cachedir></fontconfig>\n";
    setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
    std::string problem;
    const std::unique_ptr<host::GlyphFace> face = host::OpenDefaultFace(16, problem);
    const std::string file = face ? face->source() : "";
    // A missing face must come with a reason in `problem`, and a face found must leave it empty.
    EXPECT_EQ(face == nullptr, !problem.empty());
    EXPECT_EQ(file.empty() ? "" : fs::path(file).filename().string(), c.found);
  }
  unsetenv("FONTCONFIG_FILE");
}

}  // namespace
}  // namespace display_test
