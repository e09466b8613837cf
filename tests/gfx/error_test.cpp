// Naming of DirectDraw result codes, the report line and its box, and the bounded line format.
#include <cstring>

#include "gfx/line_format.h"
#include "tests/gfx/gfx_fixture.h"

namespace gfx_test {
namespace {

// Several unknown codes lie close to known ones, so the lookup has to match the whole value:
// 0x887602A9 is one past DDERR_NOTPAGELOCKED, and 0x88760001 shares only the upper half with the
// DirectDraw codes.
TEST(ErrorName, KnownAndUnknownCodes) {
  const struct {
    std::uint32_t code;
    const char* name;
  } cases[] = {
      {0, "DD_OK"},
      {0x887601C2, "DDERR_SURFACELOST"},
      {0x80004005, "DDERR_GENERIC"},
      {0x80004001, "DDERR_UNSUPPORTED"},
      {0x8007000E, "DDERR_OUTOFMEMORY"},
      {0x80070057, "DDERR_INVALIDPARAMS"},
      {0x800401F0, "DDERR_NOTINITIALIZED"},
      {0x88760005, "DDERR_ALREADYINITIALIZED"},
      {0x88760000 + 212, "DDERR_NOCOOPERATIVELEVELSET"},
      {0x88760000 + 384, "DDERR_OVERLAYCOLORKEYONLYONEACTIVE"},
      {0x88760000 + 592, "DDERR_INVALIDSURFACETYPE"},
      {0x88760000 + 620, "DDERR_DCALREADYCREATED"},
      {0x887602A8, "DDERR_NOTPAGELOCKED"},  // 680
      {1, "??? Unknown Error"},
      {0x80000000, "??? Unknown Error"},
      {0x88760001, "??? Unknown Error"},
      {0x88760000 + 600, "??? Unknown Error"},
      {0x887602A9, "??? Unknown Error"},
  };
  for (const auto& c : cases) {
    // The codes are kept unsigned because HRESULT is signed and values from 0x80000000 up don't
    // fit it without a cast.
    EXPECT_STREQ(DDErrorName(static_cast<HRESULT>(c.code)), c.name) << std::hex << c.code;
  }
}

class ErrorTest : public GfxTest {};

TEST_F(ErrorTest, ReportGoesToTheDebugOutputAndABox) {
  // InitDisplay clears the records, so only what DDError itself reports is compared below.
  InitDisplay(8);
  DDError("SetDisplayMode", DDERR_INVALIDMODE);
  const std::string line = "DirectDraw Error code| DDERR_INVALIDMODE | SetDisplayMode\n";
  EXPECT_EQ(DebugLines(), std::vector<std::string>{line});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{line});
  EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"DirectDraw Error !!"});
}

// The text before the label is 43 characters, so the full line would have 344. Cut to 255 it keeps
// 212 of the 300 x's and loses the newline. The box gets the same cut text.
TEST_F(ErrorTest, LongLabelIsCutToTheBuffer) {
  const std::string label(300, 'x');
  DDError(label.c_str(), 0x12345678);
  const std::string full = "DirectDraw Error code| ??? Unknown Error | " + label + "\n";
  ASSERT_EQ(DebugLines().size(), 1u);
  EXPECT_EQ(DebugLines()[0], full.substr(0, 255));
  EXPECT_EQ(BoxTexts()[0], full.substr(0, 255));
}

// Checks one formatting into a buffer of `size` bytes inside a larger one, so a write past the
// end shows.
void ExpectFormat(std::size_t size, const char* expected, const char* format,
                  std::initializer_list<gfx::LineArg> args) {
  // Size must stay below 40, because out[size] is read as the guard byte; the largest used is 32.
  char out[40];
  std::memset(out, '#', sizeof(out));
  // The returned length leaves out the terminating zero and counts what was written, not what the
  // uncut line would need.
  EXPECT_EQ(gfx::FormatLine(out, size, format, args), std::strlen(expected));
  EXPECT_STREQ(out, expected) << format << " in " << size;
  EXPECT_EQ(out[size], '#') << "written past the end";
}

// INT32_MIN is the awkward number, since its positive value doesn't fit in 32 bits. A null string
// prints nothing and an unknown conversion such as %q is copied as it stands. Size 6 leaves five
// characters and the terminator, "[-214", and size 1 only the terminator.
TEST(LineFormat, FormatsAndCutsWithinTheBuffer) {
  ExpectFormat(32, "[-2147483648|abc]", "[%d|%s]", {INT32_MIN, "abc"});
  ExpectFormat(32, "100% 7 [] x%q", "100%% %d [%s] x%q", {7, nullptr});
  ExpectFormat(6, "[-214", "[%d|%s]", {INT32_MIN, "abc"});
  ExpectFormat(1, "", "[%d|%s]", {1, "abc"});
  ExpectFormat(32, "abc", "%s%s", {"abc"});  // a conversion with no argument left writes nothing
}

}  // namespace
}  // namespace gfx_test
