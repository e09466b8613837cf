// Names of DirectDraw result codes, and the report of a failed DirectDraw call.
#include <cstddef>
#include <iterator>

#include "gfx/gfx.h"
#include "gfx/line_format.h"
#include "platform/debug.h"
#include "platform/texts.h"

namespace {

// Turns an HRESULT into its symbolic name and puts that name in front of the user and the
// debugger. DDErrorName looks the code up in a constant table, and DDError combines the result
// with the caller's label into one line. That line goes to the debug output first and then into a
// message box, rebuilt in between if the label has a translation. Nothing here changes display or
// surface state, so cleaning up after the failed call stays with the caller.
struct ErrorName {
  HRESULT code;
  // A string literal, so the pointer DDErrorName hands out stays valid for the whole run and must
  // not be freed.
  const char* name;
};

// DD_OK, the five general COM codes DirectDraw reports, and the 95 DirectDraw codes by number.
constexpr ErrorName kErrorNames[] = {
    {DD_OK, "DD_OK"},
    {E_FAIL, "DDERR_GENERIC"},
    {E_NOTIMPL, "DDERR_UNSUPPORTED"},
    {E_OUTOFMEMORY, "DDERR_OUTOFMEMORY"},
    {E_INVALIDARG, "DDERR_INVALIDPARAMS"},
    {CO_E_NOTINITIALIZED, "DDERR_NOTINITIALIZED"},
    {MakeDDResult(5), "DDERR_ALREADYINITIALIZED"},
    {MakeDDResult(10), "DDERR_CANNOTATTACHSURFACE"},
    {MakeDDResult(20), "DDERR_CANNOTDETACHSURFACE"},
    {MakeDDResult(40), "DDERR_CURRENTLYNOTAVAIL"},
    {MakeDDResult(55), "DDERR_EXCEPTION"},
    {MakeDDResult(90), "DDERR_HEIGHTALIGN"},
    {MakeDDResult(95), "DDERR_INCOMPATIBLEPRIMARY"},
    {MakeDDResult(100), "DDERR_INVALIDCAPS"},
    {MakeDDResult(110), "DDERR_INVALIDCLIPLIST"},
    {MakeDDResult(120), "DDERR_INVALIDMODE"},
    {MakeDDResult(130), "DDERR_INVALIDOBJECT"},
    {MakeDDResult(145), "DDERR_INVALIDPIXELFORMAT"},
    {MakeDDResult(150), "DDERR_INVALIDRECT"},
    {MakeDDResult(160), "DDERR_LOCKEDSURFACES"},
    {MakeDDResult(170), "DDERR_NO3D"},
    {MakeDDResult(180), "DDERR_NOALPHAHW"},
    {MakeDDResult(205), "DDERR_NOCLIPLIST"},
    {MakeDDResult(210), "DDERR_NOCOLORCONVHW"},
    {MakeDDResult(212), "DDERR_NOCOOPERATIVELEVELSET"},
    {MakeDDResult(215), "DDERR_NOCOLORKEY"},
    {MakeDDResult(220), "DDERR_NOCOLORKEYHW"},
    {MakeDDResult(222), "DDERR_NODIRECTDRAWSUPPORT"},
    {MakeDDResult(225), "DDERR_NOEXCLUSIVEMODE"},
    {MakeDDResult(230), "DDERR_NOFLIPHW"},
    {MakeDDResult(240), "DDERR_NOGDI"},
    {MakeDDResult(250), "DDERR_NOMIRRORHW"},
    {MakeDDResult(255), "DDERR_NOTFOUND"},
    {MakeDDResult(260), "DDERR_NOOVERLAYHW"},
    {MakeDDResult(280), "DDERR_NORASTEROPHW"},
    {MakeDDResult(290), "DDERR_NOROTATIONHW"},
    {MakeDDResult(310), "DDERR_NOSTRETCHHW"},
    {MakeDDResult(316), "DDERR_NOT4BITCOLOR"},
    {MakeDDResult(317), "DDERR_NOT4BITCOLORINDEX"},
    {MakeDDResult(320), "DDERR_NOT8BITCOLOR"},
    {MakeDDResult(330), "DDERR_NOTEXTUREHW"},
    {MakeDDResult(335), "DDERR_NOVSYNCHW"},
    {MakeDDResult(340), "DDERR_NOZBUFFERHW"},
    {MakeDDResult(350), "DDERR_NOZOVERLAYHW"},
    {MakeDDResult(360), "DDERR_OUTOFCAPS"},
    {MakeDDResult(380), "DDERR_OUTOFVIDEOMEMORY"},
    {MakeDDResult(382), "DDERR_OVERLAYCANTCLIP"},
    {MakeDDResult(384), "DDERR_OVERLAYCOLORKEYONLYONEACTIVE"},
    {MakeDDResult(387), "DDERR_PALETTEBUSY"},
    {MakeDDResult(400), "DDERR_COLORKEYNOTSET"},
    {MakeDDResult(410), "DDERR_SURFACEALREADYATTACHED"},
    {MakeDDResult(420), "DDERR_SURFACEALREADYDEPENDENT"},
    {MakeDDResult(430), "DDERR_SURFACEBUSY"},
    {MakeDDResult(435), "DDERR_CANTLOCKSURFACE"},
    {MakeDDResult(440), "DDERR_SURFACEISOBSCURED"},
    {MakeDDResult(450), "DDERR_SURFACELOST"},
    {MakeDDResult(460), "DDERR_SURFACENOTATTACHED"},
    {MakeDDResult(470), "DDERR_TOOBIGHEIGHT"},
    {MakeDDResult(480), "DDERR_TOOBIGSIZE"},
    {MakeDDResult(490), "DDERR_TOOBIGWIDTH"},
    {MakeDDResult(510), "DDERR_UNSUPPORTEDFORMAT"},
    {MakeDDResult(520), "DDERR_UNSUPPORTEDMASK"},
    {MakeDDResult(537), "DDERR_VERTICALBLANKINPROGRESS"},
    {MakeDDResult(540), "DDERR_WASSTILLDRAWING"},
    {MakeDDResult(560), "DDERR_XALIGN"},
    {MakeDDResult(561), "DDERR_INVALIDDIRECTDRAWGUID"},
    {MakeDDResult(562), "DDERR_DIRECTDRAWALREADYCREATED"},
    {MakeDDResult(563), "DDERR_NODIRECTDRAWHW"},
    {MakeDDResult(564), "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {MakeDDResult(565), "DDERR_NOEMULATION"},
    {MakeDDResult(566), "DDERR_REGIONTOOSMALL"},
    {MakeDDResult(567), "DDERR_CLIPPERISUSINGHWND"},
    {MakeDDResult(568), "DDERR_NOCLIPPERATTACHED"},
    {MakeDDResult(569), "DDERR_NOHWND"},
    {MakeDDResult(570), "DDERR_HWNDSUBCLASSED"},
    {MakeDDResult(571), "DDERR_HWNDALREADYSET"},
    {MakeDDResult(572), "DDERR_NOPALETTEATTACHED"},
    {MakeDDResult(573), "DDERR_NOPALETTEHW"},
    {MakeDDResult(574), "DDERR_BLTFASTCANTCLIP"},
    {MakeDDResult(575), "DDERR_NOBLTHW"},
    {MakeDDResult(576), "DDERR_NODDROPSHW"},
    {MakeDDResult(577), "DDERR_OVERLAYNOTVISIBLE"},
    {MakeDDResult(578), "DDERR_NOOVERLAYDEST"},
    {MakeDDResult(579), "DDERR_INVALIDPOSITION"},
    {MakeDDResult(580), "DDERR_NOTAOVERLAYSURFACE"},
    {MakeDDResult(581), "DDERR_EXCLUSIVEMODEALREADYSET"},
    {MakeDDResult(582), "DDERR_NOTFLIPPABLE"},
    {MakeDDResult(583), "DDERR_CANTDUPLICATE"},
    {MakeDDResult(584), "DDERR_NOTLOCKED"},
    {MakeDDResult(585), "DDERR_CANTCREATEDC"},
    {MakeDDResult(586), "DDERR_NODC"},
    {MakeDDResult(587), "DDERR_WRONGMODE"},
    {MakeDDResult(588), "DDERR_IMPLICITLYCREATED"},
    {MakeDDResult(589), "DDERR_NOTPALETTIZED"},
    {MakeDDResult(590), "DDERR_UNSUPPORTEDMODE"},
    {MakeDDResult(591), "DDERR_NOMIPMAPHW"},
    {MakeDDResult(592), "DDERR_INVALIDSURFACETYPE"},
    {MakeDDResult(620), "DDERR_DCALREADYCREATED"},
    {MakeDDResult(640), "DDERR_CANTPAGELOCK"},
    {MakeDDResult(660), "DDERR_CANTPAGEUNLOCK"},
    {MakeDDResult(680), "DDERR_NOTPAGELOCKED"},
};
// 1 + 5 + 95 = 101 rows. A row dropped or added by accident stops the build; a wrong name or a
// repeated code does not.
static_assert(std::size(kErrorNames) == 101);

// Counts the terminating zero, so 255 bytes of text fit. The fixed parts take 27, leaving 228 for
// name and label together; a longer label loses its tail and the newline.
constexpr std::size_t kReportBytes = 256;

}  // namespace

// Walks the table from the top and returns on the first match, so a code listed twice would get
// the upper row's name. The result is never null, and success has a row too: DD_OK gives "DD_OK",
// not the unknown text.
const char* DDErrorName(HRESULT code) {
  for (const ErrorName& entry : kErrorNames) {
    // The whole HRESULT is compared, not just the number given to MakeDDResult, so a code from
    // another facility with the same low bits does not match.
    if (entry.code == code) return entry.name;
  }
  return "??? Unknown Error";
}

// With the label "Lock" and MakeDDResult(450), the debug line reads "DirectDraw Error code|
// DDERR_SURFACELOST | Lock". The call blocks until the user closes the box, and then returns
// normally.
void DDError(const char* label, HRESULT code) {
  char line[kReportBytes];
  gfx::FormatLine(line, sizeof(line), "DirectDraw Error code| %s | %s\n",
                  {DDErrorName(code), label});
  // Sent before the box opens, so the debugger has the line while the box waits, and before the
  // buffer is reused for the translated text.
  OutputDebugStringA(line);
  // The box names the step in the player's language; the debug line keeps the caller's label.
  const char* box_label = TrCp932(label);
  // Compares addresses, not text. When the same pointer comes back, the line already in the buffer
  // serves for the box as well; a different pointer has the line formatted again over the old one.
  if (box_label != label)
    gfx::FormatLine(line, sizeof(line), "DirectDraw Error code| %s | %s\n",
                    {DDErrorName(code), box_label});
  // Owned by hWndDD, which is disabled while the box is open; with a null handle the box simply
  // has no owner.
  MessageBoxA(hWndDD, line, "DirectDraw Error !!", MB_OK);
}
