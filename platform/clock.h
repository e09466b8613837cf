// Time and chance: the C library's time/difftime/rand/srand as the game knows them, and Sleep.
// Behind the platform so the headless backend can make whole runs deterministic.
#pragma once

#include "platform/types.h"

namespace crt {

using time_t = std::int64_t;
constexpr int kRandMax = 32767;

// Calendar time in whole seconds.
time_t time(time_t* out);
double difftime(time_t end, time_t start);
// The Windows C library's linear congruential generator: after srand(1) the first values are
// 41, 18467, 6334, 26500, 19169. rand() before any srand() behaves as after srand(1).
int rand();
void srand(unsigned seed);

}  // namespace crt

// Blocks the program for the given milliseconds.
void Sleep(DWORD milliseconds);
