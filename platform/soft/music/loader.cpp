// The loader: MIDI files found by wide name under the search directory, read whole and handed to
// the reader, with one debug line for a piece it cannot load.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "platform/debug.h"
#include "platform/files.h"
#include "platform/host/open_file.h"
#include "platform/soft/faults.h"
#include "platform/soft/music/midi_reader.h"
#include "platform/soft/music/objects.h"
#include "platform/soft/music/wide_text.h"

namespace soft::music {
namespace {

constexpr std::size_t kMaxWideName = 260;         // wszFileName's characters, with its terminator
constexpr std::size_t kMaxWideDirectory = 32767;  // the longest wide path Windows knows

// The wide name up to its terminator, never past `limit` characters.
std::optional<std::u16string_view> Terminated(const WCHAR* text, std::size_t limit) {
  for (std::size_t i = 0; i < limit; ++i)
    if (text[i] == u'\0') return std::u16string_view(text, i);
  return std::nullopt;
}

// The whole file, or nothing with the reason in `why`.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::string& why) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(host::OpenFile(path, "rb"), &std::fclose);
  if (!file) {
    why = host::OpenFailure(errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > kMaxMidiFileBytes) {
      why = "larger than any piece this program plays";
      return std::nullopt;
    }
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file.get())) {  // a directory, for one
    why = "cannot be read";
    return std::nullopt;
  }
  return bytes;
}

// One line of debug output for a piece that gives no segment; the game itself says nothing.
void ReportUnloadable(const std::string& path, const std::string& why) {
  std::string line = "Music: cannot load " + path + ": " + why + "\n";
  for (char& c : line)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';  // the line stays plain ASCII
  OutputDebugStringA(line.c_str());
}

// "." or the working directory's full path, as getcwd gives it.
bool IsWorkingDirectory(const std::string& directory) {
  if (directory == "." || directory == "./") return true;
  std::error_code error;
  const std::filesystem::path working = std::filesystem::current_path(error);
  return !error &&
         host::PathFromUtf8(directory).lexically_normal() == working.lexically_normal();
}

}  // namespace

HRESULT Loader::SetSearchDirectory(const GUID&, const WCHAR* directory, BOOL) {
  // There is no cache of loaded objects, so there is nothing to clear.
  if (directory == nullptr) return E_POINTER;
  const auto wide = Terminated(directory, kMaxWideDirectory);
  if (!wide) return E_INVALIDARG;
  std::optional<std::string> host = Utf16ToHostBytes(*wide);
  if (!host) return E_INVALIDARG;
  directory_ = host->empty() ? "." : std::move(*host);
  return S_OK;
}

HRESULT Loader::GetObject(DMUS_OBJECTDESC* desc, const GUID& iid, void** out) {
  // On failure *out is left as it was: the caller may still hold a segment there.
  if (const HRESULT fault = TakeFault("GetObject"); fault != 0) return fault;
  if (desc == nullptr || out == nullptr) return E_POINTER;
  if (desc->dwSize != sizeof(DMUS_OBJECTDESC)) return E_INVALIDARG;
  if ((desc->dwValidData & DMUS_OBJ_FILENAME) == 0) return E_INVALIDARG;
  if ((desc->dwValidData & DMUS_OBJ_CLASS) != 0 && !(desc->guidClass == CLSID_DirectMusicSegment))
    return E_NOINTERFACE;
  if (!(iid == IID_IDirectMusicSegment2)) return E_NOINTERFACE;

  const auto wide = Terminated(desc->wszFileName, kMaxWideName);
  std::optional<std::string> name;
  if (wide && !wide->empty()) name = Utf16ToHostBytes(*wide);
  if (!name) {
    ReportUnloadable("a piece", "the file name is not valid");
    return DMUS_E_LOADER_FAILEDOPEN;
  }
  for (char& c : *name)
    if (c == '\\') c = '/';  // Windows-style names: "midi\title.mid"
  // The working directory as search directory stands for the game's own folder: the files
  // service places "midi/..." in the data folder. Any other folder is taken as it is.
  const std::string path =
      IsWorkingDirectory(directory_) ? crt::HostPath(name->c_str()) : directory_ + "/" + *name;

  // Running out of memory takes the road of a file that cannot be read.
  try {
    std::string why;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, why);
    if (!bytes) {
      ReportUnloadable(path, why);
      return DMUS_E_LOADER_FAILEDOPEN;
    }
    std::optional<Song> song = ReadStandardMidiFile(*bytes);
    if (!song) {
      ReportUnloadable(path, "damaged, or not a standard MIDI file of format 0 or 1");
      return DMUS_E_LOADER_FORMATNOTSUPPORTED;
    }
    MusicSegment* segment = new Segment(std::make_shared<const Song>(std::move(*song)));
    *out = segment;
    return S_OK;
  } catch (const std::bad_alloc&) {
    ReportUnloadable(path, "out of memory");
    return E_OUTOFMEMORY;
  }
}

ULONG Loader::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

}  // namespace soft::music
