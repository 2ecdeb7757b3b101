// Compiles only while civ2map.h stands on its own: it must provide the tile
// value types, and it must not bring in the saved-game class, whose name a
// class of this file would clash with.
#include "civ2map.h"

class Civ2SavedGame {};

static_assert(sizeof(Improvements) == 1 && sizeof(WhichCivs) == 1, "one byte each, as in the file");
