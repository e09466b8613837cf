// karuneo-assetgen OUTDIR: writes the game's pictures, sounds and music into OUTDIR/bmp,
// OUTDIR/wave and OUTDIR/midi. karuneo-assetgen --icons OUTDIR: writes the desktop icon as
// OUTDIR/<N>x<N>/apps/karuneo.png, laid out as an icon theme folder. karuneo-assetgen
// --web-icons OUTDIR: the web app's icons, OUTDIR/icon-192.png and OUTDIR/icon-512.png. The output
// depends on nothing but this program.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "bitmaps.h"
#include "files.h"
#include "icon.h"
#include "music.h"
#include "waves.h"

namespace {

// Reports a failed write on stderr and hands back false instead of stopping, so the callers can go
// on with the next file and fail at the end.
bool Write(const std::filesystem::path& path, const assetgen::Bytes& bytes) {
  if (assetgen::WriteFile(path.string(), bytes)) return true;
  std::fprintf(stderr, "karuneo-assetgen: cannot write %s\n", path.string().c_str());
  return false;
}

// A size of 48 would give 48x48/apps/karuneo.png under out. A folder or encoding failure ends the
// run at once and leaves the sizes already written; a failed write only changes the exit code.
int WriteIcons(const std::filesystem::path& out) {
  bool ok = true;
  for (const int size : assetgen::kIconSizes) {
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = out / square / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder already exists.
    if (ec) {
      std::fprintf(stderr, "karuneo-assetgen: cannot create %s: %s\n", dir.string().c_str(),
                   ec.message().c_str());
      return 1;
    }
    const assetgen::Bytes png = assetgen::EncodePng(assetgen::PaintIcon(size));
    if (png.empty()) {
      std::fprintf(stderr, "karuneo-assetgen: cannot encode the %s icon\n", square.c_str());
      return 1;
    }
    // &= still calls Write after an earlier failure; ok && Write(...) would skip the remaining
    // sizes.
    ok &= Write(dir / "karuneo.png", png);
  }
  return ok ? 0 : 1;
}

// The sizes a web app manifest asks for, flat in one folder (which must exist).
int WriteWebIcons(const std::filesystem::path& out) {
  bool ok = true;
  for (const int size : {192, 512}) {
    const assetgen::Bytes png = assetgen::EncodePng(assetgen::PaintIcon(size));
    if (png.empty()) {
      std::fprintf(stderr, "karuneo-assetgen: cannot encode the %d-pixel icon\n", size);
      return 1;
    }
    ok &= Write(out / ("icon-" + std::to_string(size) + ".png"), png);
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc == 3 && std::string(argv[1]) == "--icons") return WriteIcons(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--web-icons") return WriteWebIcons(argv[2]);
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr,
                 "usage: karuneo-assetgen OUTDIR | karuneo-assetgen --icons OUTDIR | "
                 "karuneo-assetgen --web-icons OUTDIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  std::error_code ec;
  for (const char* sub : {"bmp", "wave", "midi"}) {
    fs::create_directories(out / sub, ec);
    if (ec) {
      std::fprintf(stderr, "karuneo-assetgen: cannot create %s: %s\n", (out / sub).string().c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  using assetgen::IndexedImage;
  const std::pair<const char*, std::function<IndexedImage()>> pictures[] = {
      {"back", assetgen::MakeBackground},  {"back2", assetgen::MakeStatusBar},
      {"ship", assetgen::MakeShip},        {"wall", assetgen::MakeWall},
      {"velno", assetgen::MakeDevils},     {"fire", assetgen::MakeFire},
      {"title", assetgen::MakeTitle},      {"end", assetgen::MakeGameOver},
      {"clear", assetgen::MakeStageClear}, {"congra", assetgen::MakeCongratulations},
  };
  bool ok = true;
  for (const auto& [name, make] : pictures)
    ok &= Write(out / "bmp" / (std::string(name) + ".bmp"),
                assetgen::EncodeBmp(make(), assetgen::MasterPalette()));
  const std::pair<const char*, std::function<std::vector<int16_t>()>> sounds[] = {
      {"bomb", assetgen::MakeBomb},
      {"hit", assetgen::MakeHit},
      {"hitj", assetgen::MakeHitJ},
      {"ok", assetgen::MakeOk}};
  for (const auto& [name, make] : sounds)
    ok &= Write(out / "wave" / (std::string(name) + ".wav"),
                assetgen::EncodeWav(make(), assetgen::kWaveRate));
  for (const assetgen::Piece& piece : assetgen::MakeMusic())
    ok &= Write(out / "midi" / (piece.name + ".mid"), piece.smf);
  return ok ? 0 : 1;
} catch (const std::exception& e) {
  // A score or a picture that does not add up is a fault of this program: say which.
  std::fprintf(stderr, "karuneo-assetgen: %s\n", e.what());
  return 1;
}
