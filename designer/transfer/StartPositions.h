// The 21 start positions of a map-only file: listed with what a designer
// weighs (the tile, land or water, the site's stored fertility, the nearest
// other start), set, cleared, and placed on the best city sites a minimum
// distance apart. A site is a tile's stored fertility: above
// Civ2Map::HIGHEST_NON_SITE_FERTILITY it is a city site. Distances are the
// ring walk's (Civ2Map::RingIterator), the game's own.
#ifndef DESIGNER_STARTPOSITIONS_H
#define DESIGNER_STARTPOSITIONS_H

#include <iosfwd>
#include <vector>

#include "civ2sav.h"

namespace StartPositions {

// Slots of the record, and what an empty slot holds in both coordinates.
constexpr int SLOTS = 21;
constexpr unsigned short EMPTY = 0xFFFF;
// place's default minimum distance between two starts.
constexpr int DEFAULT_APART = 6;

// One slot as a designer sees it.
struct Slot {
    int slot = 0;
    bool set = false;      // not EMPTY
    int x = 0;             // as stored, when set
    int y = 0;
    bool onMap = false;    // a tile of the map (x + y even, inside it)
    bool onLand = false;   // on the map and not ocean
    int fertility = 0;     // stored fertility, when on the map
    int nearest = -1;      // distance to the nearest other start on the map, -1 for none
};

// True when slot holds a position (neither coordinate EMPTY).
bool isSet(const Civ2SavedGame::StartPositions& starts, int slot);

// Clears every slot of starts whose position is not a tile of a
// width x height map; returns how many were cleared.
int clearOffMap(Civ2SavedGame::StartPositions& starts, int width, int height);

// The 21 slots of a map-only game, in slot order. Throws "Start positions
// are not defined on a .SAV file." for a saved game; changes nothing.
std::vector<Slot> listSlots(Civ2SavedGame& mapOnly);

// Prints the 21 slots of a map-only game as a table, one line a slot:
// its tile, land or water, the site's stored fertility and the distance to
// the nearest other start ("empty" or "off the map" instead where so).
// Throws as listSlots; prints nothing then.
void printSlots(Civ2SavedGame& mapOnly, std::ostream& out);

// Stores (x, y) in slot (0 to 20). Throws "start position slot S does not
// exist (0 to 20)", the map's "Invalid x,y coordinates, x+y must be even."
// or "Invalid x,y coordinates: out of bounds." for a tile not on the map,
// or the saved-game message above; nothing changed then.
void setSlot(Civ2SavedGame& mapOnly, int slot, int x, int y);

// Empties slot. Throws as setSlot for the slot or a saved game.
void clearSlot(Civ2SavedGame& mapOnly, int slot);

// A tile chosen by place.
struct Site {
    int x = 0;
    int y = 0;
    int fertility = 0;
};

// Puts starts on the count best city sites (1 to 21) at least apart (1 or
// more) from each other: highest stored fertility first, ties row by row
// from the top; slots 0 to count - 1 take them, the others are emptied.
// Returns the sites in slot order. Throws "place takes 1 to 21 starts",
// "the minimum distance is at least 1", "only K city sites (fertility above
// 7) lie at least D apart; N asked" (a map never rated has none: refresh
// it first), or the saved-game message; nothing changed then.
std::vector<Site> place(Civ2SavedGame& mapOnly, int count, int apart);

} // namespace StartPositions

#endif
