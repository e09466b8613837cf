// FluidSynth's messages, and those of the libraries beneath it that log through GLib, go to our
// debug output instead of stderr. They may arrive on the audio thread, where debug output must not
// be written, so they are kept until the game thread passes them on.
#pragma once

namespace soft::music {

// Takes over the libraries' logging; once per process, from the first synthesiser on.
void RouteLibraryMessages();

// Game thread: writes the messages kept so far as debug lines, "FluidSynth: ...".
void PassOnLibraryMessages();

}  // namespace soft::music
