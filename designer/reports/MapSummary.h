// What civ2maps show prints about one map: edition, size, shape, how many
// tiles hold each fertility value, how many store a value that is not the
// game's own rating, and how many a body counter that is not the game's
// numbering.
#ifndef CIV2MAPS_FERTILITYSUMMARY_H
#define CIV2MAPS_FERTILITYSUMMARY_H

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "civ2gamebodies.h"
#include "civ2map.h"
#include "civ2sav.h"
#include "civ2wholemap.h"

const int NUM_FERTILITY_VALUES = Civ2WholeMap::MAX_FERTILITY + 1;

// One line of the list of a file's maps that show prints under the summary
// of the map it shows, when the file has several.
struct MapOverview {
    int width = 0;
    int height = 0;
    long landTiles = 0;
    long cities = 0;
    long possibleCitySites = 0;
};

// Whether map, a map of game, stores no fertility: a map-only file storing 0
// on every tile, as map editors write them. Its tiles are rated by no one
// yet, so none is stale and none is a city site. Never fails.
bool storesNoFertility(const Civ2SavedGame& game, const Civ2Map& map);

// What civ2maps says of a map that stores no fertility, after "; ".
extern const char* const NO_FERTILITY_STORED;

// Likewise whether map stores no body counters: a map-only file storing 0 on
// every tile, so no counter is stale. Never fails.
bool storesNoBodyCounters(const Civ2SavedGame& game, const Civ2Map& map);

// How a numbering's form is named to a user: "numbered as a generated world"
// or "numbered as a drawn map".
std::string numberingFormText(Civ2GameBodies::Form form);

// The tiles of a map whose stored fertility is not what the game's own rule
// stores there (Civ2GameFertility::gameFertility): stale after terrain,
// rivers, resources or cities were edited without a refresh.
class StaleTiles {
public:
    // Rates every tile of map, a map of game; a map that stores no fertility
    // (storesNoFertility) has no stale tile and is not rated. Throws "No
    // terrain rules for map <index> are defined." for a map index above 3
    // (see hasGameRating) that stores fertility.
    StaleTiles(const Civ2SavedGame& game, const Civ2Map& map);
    // False for tiles that are not on the map.
    bool contains(int x, int y) const;
    long count() const { return total; }

private:
    Civ2WholeMap::TileTable<bool> stale;
    long total = 0;
};

// Whether the game's rating can be computed for map mapIndex: it reads the
// map's terrain rules, which only map slots 0 to 3 have.
bool hasGameRating(int mapIndex);

// staleTiles when the map has no game rating (see hasGameRating).
const long STALE_NOT_KNOWN = -1;

struct FertilitySummary {
    std::string edition;
    bool mapOnly = false;
    int width = 0;
    int height = 0;
    int numMaps = 0;
    int mapIndex = 0;
    bool flat = false;
    long tiles = 0;
    long cities = 0;
    long staleTiles = STALE_NOT_KNOWN; // tiles whose value is not the game's rating
    // Tiles whose body counter is not the game's numbering in the form the
    // map's counters follow (Civ2GameBodies::numberingFollowed): painted or
    // copied without renumbering.
    long staleBodyCounters = 0;
    Civ2GameBodies::Form bodiesForm = Civ2GameBodies::Form::DRAWN_MAP;
    // A map-only file storing 0 on every tile, as map editors write them: it
    // stores no fertility, so no tile is counted stale.
    bool storesNoFertility = false;
    // Likewise a map-only file storing body counter 0 on every tile: it
    // stores no numbering, so no counter is counted stale.
    bool storesNoBodyCounters = false;
    std::array<long, NUM_FERTILITY_VALUES> tilesByFertility{};
    std::vector<MapOverview> maps; // every map of the file, when it has more than one

    long possibleCitySites() const;
};

// Counts the tiles of map mapIndex of a loaded game, and sums up every map
// when the game has several. Throws the library's std::runtime_error when
// the map does not exist.
FertilitySummary summarise(Civ2SavedGame& game, int mapIndex);

// Whether both maps hold the tile (x, y) and store different fertility there.
bool differsAt(const Civ2Map& map, const Civ2Map& other, int x, int y);

// The number of tiles held by both maps whose stored fertility differs.
long countDifferences(const Civ2Map& map, const Civ2Map& other);

void printSummary(std::ostream& out, const std::string& fileName, const FertilitySummary& summary);

#endif
