// Our standard MIDI file reader: formats 0 and 1, any division. Called by the loader with the
// whole file; it never reads past the bytes it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/soft/music/song.h"

namespace soft::music {

// Largest file the loader reads; a game piece is a few kilobytes, and every byte may become a
// message of the song in memory.
constexpr std::size_t kMaxMidiFileBytes = 2 * 1024 * 1024;

// The song in music time, or nothing when the file is damaged or not one we play: truncated
// chunks, a track running past the end, a variable-length number over 4 bytes, data before any
// status, a format other than 0 or 1, a division of 0 or an unknown frame rate, a song longer
// than music time can count. Sysex and the metas other than tempo, time signature and end of
// track are skipped. SMPTE divisions are converted at 120 bpm; their tempo metas are ignored.
std::optional<Song> ReadStandardMidiFile(std::span<const std::uint8_t> bytes);

}  // namespace soft::music
