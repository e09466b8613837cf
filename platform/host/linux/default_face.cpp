// The default face on Linux: the font file found the way the desktop finds fonts, through
// fontconfig by family, rendered by FreeType (common/freetype_face.cpp).
#include "platform/host/default_face.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <memory>

#include "platform/host/common/freetype_face.h"

namespace host {
namespace {

// Family names compared as fontconfig's own do, and blind to the hyphen too: Debian's
// fonts-unifont names its Japanese face "Unifont-JP".
std::string Folded(const char* family) {
  std::string folded;
  for (const char* c = family; *c != '\0'; ++c) {
    if (*c == ' ' || *c == '-') continue;
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
  return folded;
}

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The file of the best match for `asked`, but only when its family is the one asked for:
// fontconfig always answers, with a substitute (DejaVu, say) when it has no such family.
std::string MatchFamily(FcConfig* config, const std::string& asked, const std::string& wanted) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return "";
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(asked.c_str()));
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(config, pattern.get(), &result));
  if (!match) return "";
  FcChar8* family = nullptr;
  bool same = false;
  for (int i = 0; !same && FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch;
       ++i)
    same = Folded(reinterpret_cast<const char*>(family)) == wanted;
  FcChar8* file = nullptr;
  if (!same || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return "";
  return reinterpret_cast<const char*>(file);
}

// The file of "Unifont JP", else of "Unifont"; empty when fontconfig knows neither (a substitute
// offered in their place does not count).
std::string FindDefaultFontFile() {
  // A configuration of our own, let go afterwards: nothing of fontconfig stays behind.
  std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config) return "";
  for (const char* family : {"Unifont JP", "Unifont"}) {
    const std::string wanted = Folded(family);
    std::string hyphened = family;
    for (char& c : hyphened)
      if (c == ' ') c = '-';
    for (const std::string& asked : {std::string(family), hyphened}) {
      std::string file = MatchFamily(config.get(), asked, wanted);
      if (!file.empty()) return file;
    }
  }
  return "";
}

}  // namespace

std::unique_ptr<GlyphFace> OpenDefaultFace(int pixel_size, std::string& problem) {
  return OpenDefaultFaceFile(FindDefaultFontFile(),
                             "no font (Unifont JP or Unifont) is known to fontconfig", pixel_size,
                             problem);
}

}  // namespace host
