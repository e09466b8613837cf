// The game's one state record, the game object and the ten bitmap surfaces, in static storage.
#include "game/state.h"

#include "game/game.h"

GameStateRecord GameState;
Game the_game;

DirectDrawSurface* lpBack = nullptr;
DirectDrawSurface* lpBar = nullptr;
DirectDrawSurface* lpShip = nullptr;
DirectDrawSurface* lpWall = nullptr;
DirectDrawSurface* lpDevil = nullptr;
DirectDrawSurface* lpFire = nullptr;
DirectDrawSurface* lpTitle = nullptr;
DirectDrawSurface* lpEnd = nullptr;
DirectDrawSurface* lpClear = nullptr;
DirectDrawSurface* lpCongra = nullptr;
