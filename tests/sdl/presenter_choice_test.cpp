// Which presenter and whether vsync: the decisions, apart from SDL.
#include <gtest/gtest.h>

#include "platform/sdl/presenter.h"

namespace platform::sdl {
namespace {

// The strings overlap on purpose. The AMD card's name contains LLVM just as llvmpipe's does, and
// Mesa appears in software and hardware names alike, so neither word can decide the answer alone.
// The virgl string counts as hardware.
TEST(PresenterChoiceTest, SoftwareRasterisersAreKnownByTheirGlRendererString) {
  struct Case {
    const char* gl_renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI swrast", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"virgl (Mesa Intel(R) Xe Graphics)", false},
      {"", false},  // not OpenGL: SDL's own flags decide
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsSoftwareGlRenderer(c.gl_renderer), c.software) << c.gl_renderer;
}

// Under kAuto the GPU is taken only when both flags are true. kGpu drops the hardware condition
// but still needs a GPU that opened, and kSoftware wins even over working hardware.
TEST(PresenterChoiceTest, AutoTakesTheGpuOnlyWhereHardwareDrawsAndEitherCanBeForced) {
  using R = Settings::Renderer;
  struct Case {
    R setting;
    bool gpu_available, gpu_hardware;
    bool software;
  };
  const Case cases[] = {
      {R::kAuto, true, true, false},    {R::kAuto, true, false, true},
      {R::kAuto, false, false, true},   {R::kGpu, true, false, false},
      {R::kGpu, false, false, true},  // nothing at all opens: still a picture
      {R::kSoftware, true, true, true},
  };
  for (const Case& c : cases) {
    // On a failure the two flags print as adjacent digits, so 10 means a GPU that is available but
    // not hardware.
    EXPECT_EQ(ChooseSoftware(c.setting, c.gpu_available, c.gpu_hardware), c.software)
        << static_cast<int>(c.setting) << " " << c.gpu_available << c.gpu_hardware;
  }
}

// The limit is inclusive: 60.5 is exactly 0.5 away and gets vsync, while 59.4 is 0.6 away and does
// not. The rate matters only to kAuto; kOn holds even at an unknown 0 Hz, and kOff holds even at
// 60.
TEST(PresenterChoiceTest, AutoVsyncOnlyWithin05HzOf60) {
  using V = Settings::Vsync;
  struct Case {
    V setting;
    double hz;
    bool vsync;
  };
  const Case cases[] = {
      {V::kAuto, 60, true},    {V::kAuto, 59.94, true}, {V::kAuto, 60.5, true},
      {V::kAuto, 59.4, false}, {V::kAuto, 75, false},   {V::kAuto, 144, false},
      {V::kAuto, 30, false},   {V::kAuto, 0, false},  // unknown, as Xvfb says
      {V::kOn, 0, true},       {V::kOn, 144, true},     {V::kOff, 60, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WantVsync(c.setting, c.hz), c.vsync) << static_cast<int>(c.setting) << " " << c.hz;
}

}  // namespace
}  // namespace platform::sdl
