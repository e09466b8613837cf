// Compiled with gfx/'s include roots by layers_build_allowed: the service headers are there.
#include "gfx/gfx.h"
#include "platform/display.h"
