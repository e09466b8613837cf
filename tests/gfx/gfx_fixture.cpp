// The graphics fixture: headless platform, the game's window, display set-up, bitmap files in a
// scratch folder, and the surfaces' pixels read back.
#include "tests/gfx/gfx_fixture.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/soft/faults.h"
#include "platform/window.h"
#include "tests/support/display.h"

namespace gfx_test {

// The platform comes first because the window is opened on it. If the scratch folder fails, the
// assertion leaves here with window_ still null, which TearDown allows for.
void GfxTest::SetUp() {
  headless::Install();
  ASSERT_TRUE(scratch_.ok() && in_scratch_.ok());

  window_ = test_support::OpenTestWindow("gfx-test", WS_POPUP | WS_VISIBLE);
  SetFocus(window_);
  // The graphics layer is given the addresses of fixture members, so TearDown has to withdraw them
  // before the fixture is destroyed.
  DDSetRegistryOwner(&window_, &fatal_error_);
}

// Also called by hand in the middle of a test, so it must leave everything ready for another
// SetUp. Faults go first, so that none left over strikes during the release.
void GfxTest::TearDown() {
  soft::ClearFaults();
  if (window_ != nullptr) DestroyWindow(window_);
  window_ = nullptr;
  DDReleaseAllSurfaces();
  DDRelease();
  std::free(szPaletteFile);
  // Cleared because the global outlives the test: a stale pointer would be freed again by the next
  // TearDown.
  szPaletteFile = nullptr;
  bPalettized = 0;
  iBitDepth = 0;
  hWndDD = nullptr;
  // A polygon left by one test would otherwise be drawn by a later one that expects untouched
  // points.
  for (POINT& point : ptPolygon) point = POINT{0, 0};
  DDSetRegistryOwner(nullptr, nullptr);
}

// Clearing the records lets a test compare the full lists of lines and boxes with just what it
// caused itself. A failed assertion only leaves this helper; the calling test runs on.
void GfxTest::InitDisplay(std::int32_t bpp) {
  ASSERT_EQ(DDInit(640, 480, bpp), 1);
  headless::ClearRecords();
}

void GfxTest::WriteBitmap(const std::string& name, const BmpLayout& layout) {
  WriteFileBytes(name, EncodeBmp(layout));
}

// HostPath turns the Windows-style name into a host path, which is relative and so lands in the
// scratch working folder.
void GfxTest::WriteFileBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  WriteBytes(crt::HostPath(name.c_str()), bytes);
}

std::vector<std::string> GfxTest::DebugLines() { return headless::DebugLines(); }

std::vector<std::string> GfxTest::BoxTexts() {
  std::vector<std::string> texts;
  for (const headless::Box& box : headless::MessageBoxes()) texts.push_back(box.text);
  return texts;
}

std::vector<std::string> GfxTest::BoxCaptions() {
  std::vector<std::string> captions;
  for (const headless::Box& box : headless::MessageBoxes()) captions.push_back(box.caption);
  return captions;
}

// Copies row by row because lPitch may be larger than the width. A null surface or a failed Lock
// gives an empty vector and no test failure, so callers that index it need a surface that can be
// locked.
std::vector<std::uint8_t> ReadPixels(DirectDrawSurface* surface, int width, int height) {
  std::vector<std::uint8_t> pixels;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  if (surface == nullptr || surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK)
    return pixels;
  const auto* bytes = static_cast<const std::uint8_t*>(desc.lpSurface);
  for (int y = 0; y < height; ++y)
    pixels.insert(pixels.end(), bytes + y * desc.lPitch, bytes + y * desc.lPitch + width);
  surface->Unlock(nullptr);
  return pixels;
}

std::uint8_t PixelAt(DirectDrawSurface* surface, int x, int y) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) {
    // ASSERT macros can't be used in a function that returns a value, so the failure is recorded
    // by hand and 0 handed back.
    ADD_FAILURE() << "Lock failed";
    return 0;
  }
  const std::uint8_t value = static_cast<const std::uint8_t*>(desc.lpSurface)[y * desc.lPitch + x];
  surface->Unlock(nullptr);
  return value;
}

// Writes only the first width bytes of each row, leaving any bytes up to the pitch alone.
void FillSurface(DirectDrawSurface* surface, int width, int height, std::uint8_t value) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  auto* bytes = static_cast<std::uint8_t*>(desc.lpSurface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bytes[y * desc.lPitch + x] = value;
  surface->Unlock(nullptr);
}

// Takes ints because a value such as 0x81 in braces would be a narrowing error where char is
// signed.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

}  // namespace gfx_test
