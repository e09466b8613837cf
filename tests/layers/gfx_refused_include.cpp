// Compiled with gfx/'s include roots by layers_build_refused: the software behind the service
// headers is not there, so gfx/ cannot reach past the seam.
#include "platform/display.h"
#include "platform/soft/display/objects.h"
