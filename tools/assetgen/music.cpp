#include "music.h"
namespace assetgen {
std::vector<Piece> MakeMusic() { return {}; }
}  // namespace assetgen
