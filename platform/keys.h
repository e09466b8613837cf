// The key test. Answers as of the last message taken from the queue, so every query of one key
// within a frame gives the same answer. Keys are read by physical position.
#pragma once

#include "platform/types.h"

constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_UP = 0x26;
constexpr int VK_DOWN = 0x28;
// Letter keys are their upper-case ASCII codes: 'Q', 'E', 'Z', 'C'.

// High bit set (0xFF80) while the key is down, 0 while up.
SHORT GetKeyState(int virtual_key);
