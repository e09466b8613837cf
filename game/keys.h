// The key test of the game: a key counts as held when any of the bits 0xF0 of its state is set.
#pragma once

#include "platform/keys.h"

inline bool KeyHeld(int virtual_key) { return (GetKeyState(virtual_key) & 0xF0) != 0; }
