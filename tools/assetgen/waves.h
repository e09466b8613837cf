// The four sound effects, synthesised: 16-bit mono samples at kWaveRate.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kWaveRate = 22050;

std::vector<int16_t> MakeBomb();  // launch whoosh, about 0.4 s
std::vector<int16_t> MakeHit();   // crisp impact, about 0.25 s
std::vector<int16_t> MakeHitJ();  // losing: harsh and falling, about 0.8 s
std::vector<int16_t> MakeOk();    // confirmation chime, about 0.3 s

}  // namespace assetgen
