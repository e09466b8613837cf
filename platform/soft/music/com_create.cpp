// Object creation of the COM stand-in: only the music objects are made this way.
#include "platform/com.h"
#include "platform/soft/faults.h"
#include "platform/soft/music/objects.h"

HRESULT CoCreateInstance(const GUID& clsid, void* outer, DWORD, const GUID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Comes after the output is cleared, so an injected failure also leaves the caller with null.
  if (const HRESULT fault = soft::TakeFault("CoCreateInstance"); fault != 0) return fault;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  // The class is matched before the interface: a known class with the wrong interface gives
  // E_NOINTERFACE, an unknown class REGDB_E_CLASSNOTREG. The new object is converted to its
  // interface type before being stored as void.
  if (clsid == CLSID_DirectMusicPerformance) {
    if (!(iid == IID_IDirectMusicPerformance2)) return E_NOINTERFACE;
    *object = static_cast<MusicPerformance*>(new soft::music::Performance());
    return S_OK;
  }
  if (clsid == CLSID_DirectMusicLoader) {
    if (!(iid == IID_IDirectMusicLoader)) return E_NOINTERFACE;
    *object = static_cast<MusicLoader*>(new soft::music::Loader());
    return S_OK;
  }
  return REGDB_E_CLASSNOTREG;
}
