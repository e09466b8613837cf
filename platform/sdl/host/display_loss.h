// What happens when the display the game's window is on goes away (its X server ends, say).
#pragma once

namespace host {

// Called once SDL's video is up: from then on a lost display ends the program at once, with
// exit code 1 and one line on stderr, instead of however the display library would end it.
// Nothing on hosts whose display cannot go away under the program.
void EndWhenTheDisplayGoes();

}  // namespace host
