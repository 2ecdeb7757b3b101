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
// That is the form of a drawn map (Form::DRAWN_MAP), which the game gives a
// map made in its editor and which stays right after any edit. A world the
// game generates is numbered before its polar rows are laid
// (Form::GENERATED_WORLD): rows 0 and h-1 take no part in the pass, and a
// tundra tile of rows 1 and h-2 counts as water during it; otherwise the pass
// and the small lakes are as above. Afterwards each tile of row 0 stores the
// number of (x+1, 1) and each tile of row h-1 that of (x-1, h-2) (x wrapping
// on a round map), unless that tile is off the map, not one of the pass or
// stores SHARED_NUMBER; then the other diagonal neighbour toward the interior,
// (x-1, 1) or (x+1, h-2), under the same condition; and 1 when neither
// serves. On a map of one row, row 0 follows the rule of row 0.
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

// The two forms in which the game numbers a map (see the file comment).
enum class Form : int {
    DRAWN_MAP,       // every row in the pass
    GENERATED_WORLD, // rows 0 and h-1 numbered after the pass from their neighbours
};

// The game's numbering of one map in one form, computed at construction;
// holds no reference to the map.
class Numbering {
public:
    // Numbers map's bodies in form as described above. Reads the map only.
    // Fails as the file comment says, leaving the map unchanged.
    explicit Numbering(const Civ2Map& map, Form form = Form::DRAWN_MAP);

    Form form() const { return numberingForm; }
    // Every body of the pass, land and water, in the order of its first tile
    // (in a generated world, water includes the tundra of rows 1 and h-2).
    const std::vector<Body>& bodies() const { return allBodies; }
    // The bodies tallied by kind.
    BodyCounts counts() const;

    // The body of the pass that the tile (x, y) belongs to; nullptr for a
    // tile of rows 0 and h-1 of a generated world, which belongs to none.
    // Only tiles of the map's grid are accepted (0 <= x < width, 0 <= y <
    // height): throws "Invalid x,y coordinates, x+y must be even.", then
    // "Invalid x,y coordinates: out of bounds." for any other.
    const Body* bodyAt(int x, int y) const;
    // The number the tile stores in bits 0-5: its body's, or for a tile in
    // no body the number it takes after the pass. Fails as bodyAt.
    int numberAt(int x, int y) const;
    // The whole byte the map should store on (x, y): the number in bits 0-5,
    // the map's index in bits 6-7 (as Civ2Map::setBodyCounter writes them).
    // Fails as bodyAt.
    unsigned char counterAt(int x, int y) const;

private:
    void checkTile(int x, int y) const;

    Form numberingForm;
    Civ2WholeMap::TileGrid grid;
    unsigned char indexBits;
    std::vector<Body> allBodies;
    std::vector<int> bodyOfTile;            // per tile of the grid: an index into allBodies, or -1
    std::vector<unsigned char> numberOfTile; // per tile of the grid: the number it stores
};

// The numbering, of the two forms, that the counters map stores follow: the
// form whose counterAt more tiles store; on a tie (counters that match both
// forms equally, such as a map-only file's zeros, or forms that agree on
// every tile) the drawn map's, the form any edit leaves. Computes both
// forms; reads the map only; fails as Numbering.
Numbering numberingFollowed(const Civ2Map& map);

// The number of tiles of map whose stored body counter differs from
// numbering's counterAt: a wrong number, or bits 6-7 other than the map's
// index. numbering must be one of map (as it stands now). 0 once
// rewriteCounters has stored it (but on a map of odd width, whose rows share
// records, where one record can serve two tiles of different bodies). Reads
// the map only; never fails on a numbering of map.
long countStaleCounters(const Civ2Map& map, const Numbering& numbering);
// The same against numberingFollowed(map), computed here; fails as Numbering.
long countStaleCounters(const Civ2Map& map);

// Stores numbering's counterAt on every tile of map through setBodyCounter
// and returns how many tiles' byte changed (countStaleCounters before the
// call); nothing else of the map changes. numbering must be one of map. A
// caller keeps the form the map follows with numberingFollowed; one that has
// changed the map's terrain passes Numbering(map, Form::DRAWN_MAP), since a
// generated world's form no longer holds for an edited map. Never fails on a
// numbering of map.
long rewriteCounters(Civ2Map& map, const Numbering& numbering);
// The same with numberingFollowed(map), computed before anything is written,
// so a failure (as Numbering) leaves the map unchanged.
long rewriteCounters(Civ2Map& map);

} // namespace Civ2GameBodies

#endif
