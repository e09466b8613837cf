// A host whose display cannot go away under the program (Windows' desktop, a browser's page).
#include "platform/sdl/host/display_loss.h"

namespace host {

void EndWhenTheDisplayGoes() {}

}  // namespace host
