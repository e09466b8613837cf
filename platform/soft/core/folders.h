// Where the files of relative names live on the host. The game's assets (names under bmp\,
// wave\ and midi\) are read from the data folder; every other relative name (the score files)
// lives in the save folder. Both are the working directory unless the program sets them, which
// only the real program does; the layers above never learn of either. Below the seam.
#pragma once

#include <string>

#include "platform/host/folders.h"

namespace soft {

using Folders = host::Folders;

// Set once at start, before anything is opened.
void SetFolders(Folders folders);
const Folders& CurrentFolders();

// The host path of a relative name (separators already '/', any leading "./" dropped): in the
// data folder for an asset, in the save folder for anything else. The save folder is made, with
// its parents, the first time a name is placed in it; if that fails the name still maps there
// and opening it fails, as any unwritable file does.
std::string PlaceRelativeName(const std::string& name);

}  // namespace soft
