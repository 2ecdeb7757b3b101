// How every civ2fert command reads a file.
#ifndef CIV2FERT_LOADGAME_H
#define CIV2FERT_LOADGAME_H

#include <string>

#include "civ2sav.h"

// Loads file into game, reading version 51 (a patched ToT 1.1) besides the
// versions every load reads. Fails as Civ2SavedGame::load does, with its
// message; a refused version's message ends with a hint naming the versions
// civ2fert reads. A failure leaves game fit only to be loaded again.
void loadGame(Civ2SavedGame& game, const std::string& file);

#endif
