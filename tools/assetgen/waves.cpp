#include "waves.h"
namespace assetgen {
std::vector<int16_t> MakeBomb() { return std::vector<int16_t>(8820); }
std::vector<int16_t> MakeHit() { return std::vector<int16_t>(5512); }
std::vector<int16_t> MakeHitJ() { return std::vector<int16_t>(17640); }
std::vector<int16_t> MakeOk() { return std::vector<int16_t>(6615); }
}  // namespace assetgen
