// The recording stand-ins of gfx/, sound/ and music/: every call logged with its arguments, and the
// answers a test sets.
#include "tests/game/fake_layers.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "game/state.h"
#include "gfx/gfx.h"
#include "music/music.h"
#include "platform/backend.h"
#include "platform/window.h"
#include "sound/sound.h"

namespace fake {
namespace {

class FakeSurface final : public DirectDrawSurface {
 public:
  explicit FakeSurface(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // The overrides from here on report success and leave their arguments alone, so
  // GetAttachedSurface, GetDC and Lock write nothing through their output pointers.
  HRESULT Blt(RECT*, DirectDrawSurface*, RECT*, DWORD, void*) override { return DD_OK; }
  // Defined further down because it uses the log and the blank picture, which are declared after
  // the class.
  HRESULT Flip(DirectDrawSurface*, DWORD flags) override;
  HRESULT GetAttachedSurface(DDSCAPS*, DirectDrawSurface**) override { return DD_OK; }
  HRESULT SetClipper(DirectDrawClipper*) override { return DD_OK; }
  HRESULT SetPalette(DirectDrawPalette*) override { return DD_OK; }
  HRESULT SetColorKey(DWORD, DDCOLORKEY*) override { return DD_OK; }
  HRESULT GetDC(HDC*) override { return DD_OK; }
  HRESULT ReleaseDC(HDC) override { return DD_OK; }
  HRESULT Lock(RECT*, DDSURFACEDESC*, DWORD, HANDLE) override { return DD_OK; }
  HRESULT Unlock(void*) override { return DD_OK; }
  HRESULT IsLost() override { return DD_OK; }
  HRESULT Restore() override { return DD_OK; }
  // Does not delete the object: the surfaces map owns it, and other pointers to the same name stay
  // in use.
  ULONG Release() override { return 0; }

 private:
  std::string name_;
};

std::vector<Call> log;
// Entries are never erased, not even by Reset, so a pointer handed out for a name stays valid and
// the same for the whole process.
std::map<std::string, std::unique_ptr<FakeSurface>> surfaces;
Results results;
HWND* registry_window = nullptr;
// Null until DDSetRegistryOwner is called; DDRegisterSurface raises the game's fatal-error flag
// through it.
std::int32_t* registry_flag = nullptr;

// One byte per pixel, all of them index 0 into the palette below.
std::vector<std::uint8_t> blank(640 * 480);
PALETTEENTRY palette[256] = {};

// Logs first and presents second, so the entry is already there if the backend reacts to the new
// frame.
HRESULT FakeSurface::Flip(DirectDrawSurface*, DWORD flags) {
  log.push_back({"Flip", name_, {static_cast<long>(flags)}});
  platform::CurrentBackend().Present(platform::Picture{blank.data(), 640, 480, 640, palette});
  return DD_OK;
}

void Add(const char* name, std::string text, std::vector<long> nums = {}) {
  log.push_back({name, std::move(text), std::move(nums)});
}

// Keeps only the low byte of each character, which is exact for ASCII names such as the music
// files below. A null pointer gives an empty string.
std::string Utf8(const WCHAR* wide) {
  std::string out;
  for (; wide != nullptr && *wide != 0; ++wide) out.push_back(static_cast<char>(*wide));
  return out;
}

// Shared by both blit functions. Drawing the ship to the back buffer logs "backbuffer<-ship", with
// the destination rectangle in nums 0 to 3 and the source rectangle in 4 to 7.
HRESULT Blit(const char* name, DirectDrawSurface* dest, std::int32_t x, std::int32_t y,
             std::int32_t w, std::int32_t h, DirectDrawSurface* src, std::int32_t sx,
             std::int32_t sy, std::int32_t sw, std::int32_t sh) {
  Add(name, NameOf(dest) + "<-" + NameOf(src), {x, y, w, h, sx, sy, sw, sh});
  return DD_OK;
}

// Holds the addresses of the game's globals, so Reset and a failed registration can change the
// globals themselves. The order must match kGameSurfaceNames, since Reset pairs the two by index.
DirectDrawSurface** const kGameSurfaces[10] = {&lpBack, &lpBar,   &lpShip, &lpWall,  &lpDevil,
                                               &lpFire, &lpTitle, &lpEnd,  &lpClear, &lpCongra};
const char* const kGameSurfaceNames[10] = {"back", "bar",   "ship", "wall",  "devil",
                                           "fire", "title", "end",  "clear", "congra"};

}  // namespace

// Creates the surface on first use; later calls with the same name return the same object.
DirectDrawSurface* Surface(const std::string& name) {
  auto& slot = surfaces[name];
  if (!slot) slot = std::make_unique<FakeSurface>(name);
  return slot.get();
}

// The cast is unchecked, so it holds only for surfaces made by Surface().
std::string NameOf(DirectDrawSurface* surface) {
  if (surface == nullptr) return "null";
  return static_cast<FakeSurface*>(surface)->name();
}

// Also restores the game's surfaces after a simulated bitmap failure has set them to null. lpDD,
// szPaletteFile and the registry pointers keep their values from one test to the next.
void Reset() {
  log.clear();
  results = Results{};
  for (int i = 0; i < 10; ++i) *kGameSurfaces[i] = Surface(kGameSurfaceNames[i]);
  lpBackBuffer = Surface("backbuffer");
  lpPrimary = Surface("primary");
}

// Returns the live log, so a test can clear it midway; Calls and Sequence return copies.
std::vector<Call>& Log() { return log; }

std::vector<Call> Calls(const std::string& name) {
  std::vector<Call> out;
  for (const Call& call : log)
    if (call.name == name) out.push_back(call);
  return out;
}

// Joins name and text, so DDInit stays "DDInit" while playing slot 3 reads "DSPlay 3". Numbers are
// dropped and must be checked through Calls.
std::vector<std::string> Sequence() {
  std::vector<std::string> out;
  for (const Call& call : log)
    if (call.name != "DDBlt" && call.name != "DDBltKey" && call.name != "DDTextOut")
      out.push_back(call.text.empty() ? call.name : call.name + " " + call.text);
  return out;
}

// Change these after Reset, which sets every result back to success, and before the start-up code
// runs.
Results& StartResults() { return results; }

}  // namespace fake

using fake::Add;

// --- the graphics layer ---
DirectDraw* lpDD = nullptr;
DirectDrawSurface* lpPrimary = nullptr;
DirectDrawSurface* lpBackBuffer = nullptr;
char* szPaletteFile = nullptr;
DirectDrawSurface* tblSurface[kSurfaceSlots];
DirectDrawSurface** tblSurfaceOwner[kSurfaceSlots];
char* tblSurfaceFile[kSurfaceSlots];

void DDSetRegistryOwner(HWND* main_window, std::int32_t* fatal_error) {
  fake::registry_window = main_window;
  fake::registry_flag = fatal_error;
  Add("DDSetRegistryOwner", "");
}
// Any non-zero result counts as success. On 0, lpDD keeps its earlier value.
int DDInit(std::int32_t width, std::int32_t height, std::int32_t bpp) {
  Add("DDInit", "", {width, height, bpp});
  // Stands for the display object; only compared with null.
  if (fake::results.dd_init != 0) lpDD = reinterpret_cast<DirectDraw*>(&fake::results);
  return fake::results.dd_init;
}
// Owns a heap copy of the name and frees the previous one first, so name must not point into the
// current szPaletteFile.
void DDLoadPalette(const char* name) {
  Add("DDLoadPalette", name);
  std::free(szPaletteFile);
  szPaletteFile = static_cast<char*>(std::malloc(std::strlen(name) + 1));
  std::strcpy(szPaletteFile, name);
}
void DDRelease() {
  Add("DDRelease", "");
  lpDD = nullptr;
}
// On success the surface is named after its file, not after the short name that Reset gives it, so
// later blits log the file name.
void DDRegisterSurface(DirectDrawSurface** surface, const char* file) {
  Add("DDRegisterSurface", file);
  // The call is logged before this check, so a failed registration appears in the log too.
  if (fake::results.failing_bitmap == file) {
    // As the registry: everything released, the flag raised, the quit posted.
    for (auto* owner : fake::kGameSurfaces) *owner = nullptr;
    if (fake::registry_flag != nullptr) *fake::registry_flag = 1;
    PostQuitMessage(0);
    return;
  }
  *surface = fake::Surface(file);
}
// The name is read before the pointer is cleared; releasing an already null surface logs "null".
void DDReleaseSurface(DirectDrawSurface** surface) {
  Add("DDReleaseSurface", fake::NameOf(*surface));
  *surface = nullptr;
}
void DDRestoreAll() { Add("DDRestoreAll", ""); }
HRESULT DDBlt(DirectDrawSurface* dest, std::int32_t x, std::int32_t y, std::int32_t w,
              std::int32_t h, DirectDrawSurface* src, std::int32_t sx, std::int32_t sy,
              std::int32_t sw, std::int32_t sh) {
  return fake::Blit("DDBlt", dest, x, y, w, h, src, sx, sy, sw, sh);
}
HRESULT DDBltKey(DirectDrawSurface* dest, std::int32_t x, std::int32_t y, std::int32_t w,
                 std::int32_t h, DirectDrawSurface* src, std::int32_t sx, std::int32_t sy,
                 std::int32_t sw, std::int32_t sh) {
  return fake::Blit("DDBltKey", dest, x, y, w, h, src, sx, sy, sw, sh);
}
void DDTextOut(std::int32_t x, std::int32_t y, const char* text, COLORREF colour) {
  Add("DDTextOut", text, {x, y, static_cast<long>(colour)});
}

// --- the sound layer ---
int DSInit(std::int32_t sound_max) {
  Add("DSInit", "", {sound_max});
  return fake::results.ds_init;
}
int DSLoadWave(std::int32_t slot, const char* name, std::int32_t dup_count) {
  Add("DSLoadWave", name, {slot, dup_count});
  return 1;
}
// The slot is logged as text as well, because Sequence shows no numbers.
int DSPlay(std::int32_t slot, std::int32_t loop) {
  Add("DSPlay", std::to_string(slot), {slot, loop});
  return 1;
}
void DSRelease() { Add("DSRelease", ""); }

// --- the music player ---
const WCHAR* const kMusicCueFiles[8] = {nullptr,
                                        u"midi\\field.mid",
                                        u"midi\\menu.mid",
                                        u"midi\\boss.mid",
                                        u"midi\\ivent.mid",
                                        u"midi\\gameover.mid",
                                        u"midi\\clear.mid",
                                        u"midi\\ending.mid"};
int DMInit() {
  Add("DMInit", "");
  return fake::results.dm_init;
}
// Has its own result, so a test can let DMInit succeed and make only this second step fail.
int DMInitDesc() {
  Add("DMInitDesc", "");
  return fake::results.dm_init_desc;
}
int DMPlayMidi(const WCHAR* name) {
  Add("DMPlayMidi", fake::Utf8(name));
  return 1;
}
void DMStop() { Add("DMStop", ""); }
void DMUnloadSegment() { Add("DMUnloadSegment", ""); }
void DMRelease() { Add("DMRelease", ""); }
