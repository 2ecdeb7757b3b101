// The game's numbering of a map's bodies of land and of water: the number
// each tile stores in bits 0-5 of its body counter (byte 3 of its record),
// which the game writes once, when a map is made, and never changes in play.
//
// A tile is water when the low four bits of its terrain code are 10 (ocean,
// also ToT's flagged ocean), land otherwise. Two tiles of one kind are joined
// when they are neighbours among the eight (Civ2WholeMap::TileGrid), across
// the seam on a round map. The game numbers in one pass, rows from the top,
// each row by increasing x; a tile looks at its neighbours of its own kind
// that already hold a number:
//   - none: the tile starts a new body, which takes the lowest number from 1
//     to LAST_OWN_NUMBER not held by a body of its kind (land and water are
//     numbered apart), or SHARED_NUMBER when all of them are held;
//   - some: the tile joins the body of the smallest number among them, and
//     every other body it touches merges into that one (all their tiles take
//     that number); a merged body's number is free again for the next new
//     body, except SHARED_NUMBER, which frees nothing. A body holding
//     SHARED_NUMBER that merges with a numbered body thus takes that number;
//     bodies holding SHARED_NUMBER that merge only with each other keep it.
// After the pass every water body of LARGEST_SMALL_LAKE tiles or fewer
// stores SHARED_NUMBER (it held a number during the pass, so the numbers of
// larger bodies can skip). Each map is numbered on its own.
//
// Memory stays within a few tables of one entry per tile, which a loaded map
// bounds by its 16-bit area. Every failure is a std::runtime_error:
// "Insufficient memory." when the tables cannot be had, or what the map's
// accessors throw ("No map loaded" on a map without tile records); nothing
// has changed when one is thrown.
#ifndef CIV2GAMEBODIES_H
#define CIV2GAMEBODIES_H

#include <vector>

#include "civ2map.h"
#include "civ2wholemap.h"

namespace Civ2GameBodies {

// The highest number a body holds alone; numbers start at 1.
constexpr int LAST_OWN_NUMBER = 62;
// What every body stores that got no number of its own, and small lakes.
constexpr int SHARED_NUMBER = 63;
// Water bodies of at most this many tiles store SHARED_NUMBER.
constexpr long LARGEST_SMALL_LAKE = 8;
// The bits of a body counter that hold the number; bits 6-7 hold the map's index.
constexpr unsigned char NUMBER_BITS = 0x3f;

// Why a body stores the number it does.
enum class BodyKind : int {
    NUMBERED,   // a number from 1 to LAST_OWN_NUMBER of its own
    SMALL_LAKE, // water of LARGEST_SMALL_LAKE tiles or fewer: SHARED_NUMBER by design
    SHARED,     // SHARED_NUMBER because all numbers of its kind were held when it began
};

// One body: tiles of one kind joined through their eight neighbours.
struct Body {
    bool water = false;
    int number = 0; // what its tiles store in bits 0-5: 1 to SHARED_NUMBER
    BodyKind kind = BodyKind::NUMBERED;
    long tiles = 0;
    int firstX = 0; // the body's first tile, row by row from the top
    int firstY = 0;
};

// How many bodies and how many tiles in them.
struct Tally {
    long bodies = 0;
    long tiles = 0;
};

// A map's bodies by kind: what a designer needs to see the game's limit.
struct BodyCounts {
    Tally numberedLand;
    Tally numberedWater;
    Tally smallLakes;
    Tally sharedLand;  // land bodies sharing SHARED_NUMBER
    Tally sharedWater; // water bodies larger than a small lake sharing it
    // The game's limit: more bodies of a kind were open at once than it has
    // numbers, so some share SHARED_NUMBER and it cannot tell them apart.
    // Small lakes share it by design and break nothing.
    bool sharesNumber() const { return sharedLand.bodies > 0 || sharedWater.bodies > 0; }
};

// The game's numbering of one map, computed at construction; holds no
// reference to the map.
class Numbering {
public:
    // Numbers map's bodies as described above. Reads the map only. Fails as
    // the file comment says, leaving the map unchanged.
    explicit Numbering(const Civ2Map& map);

    // Every body of the map, land and water, in the order of its first tile.
    const std::vector<Body>& bodies() const { return allBodies; }
    // The bodies tallied by kind.
    BodyCounts counts() const;

    // The body that the tile (x, y) belongs to, and its number. Only tiles of
    // the map's grid are accepted (0 <= x < width, 0 <= y < height): throws
    // "Invalid x,y coordinates, x+y must be even.", then "Invalid x,y
    // coordinates: out of bounds." for any other.
    const Body& bodyAt(int x, int y) const;
    int numberAt(int x, int y) const { return bodyAt(x, y).number; }
    // The whole byte the map should store on (x, y): the number in bits 0-5,
    // the map's index in bits 6-7 (as Civ2Map::setBodyCounter writes them).
    // Fails as bodyAt.
    unsigned char counterAt(int x, int y) const;

private:
    Civ2WholeMap::TileGrid grid;
    unsigned char indexBits;
    std::vector<Body> allBodies;
    std::vector<int> bodyOfTile; // an index into allBodies per tile of the grid
};

// The number of tiles of map whose stored body counter differs from
// Numbering::counterAt: a wrong number, or bits 6-7 other than the map's
// index. 0 once rewriteCounters has run (but on a map of odd width, whose
// rows share records, where one record can serve two tiles of different
// bodies). Reads the map only; fails as Numbering.
long countStaleCounters(const Civ2Map& map);

// Stores Numbering::counterAt on every tile of map through setBodyCounter
// and returns how many tiles' byte changed (countStaleCounters before the
// call); nothing else of the map changes. The numbering is computed before
// anything is written, so a failure (as Numbering) leaves the map unchanged.
long rewriteCounters(Civ2Map& map);

} // namespace Civ2GameBodies

#endif
