// What civ2fert show prints about one map: edition, size, shape, how many
// tiles hold each fertility value, how many store a value that is not the
// game's own rating, and how many a body counter that is not the game's
// numbering.
#ifndef CIV2FERT_FERTILITYSUMMARY_H
#define CIV2FERT_FERTILITYSUMMARY_H

#include <array>
#include <ostream>
#include <string>
#include <vector>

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

// The tiles of a map whose stored fertility is not what the game's own rule
// stores there (Civ2GameFertility::gameFertility): stale after terrain,
// rivers, resources or cities were edited without a refresh.
class StaleTiles {
public:
    // Rates every tile of map. Throws "No terrain rules for map <index> are
    // defined." for a map index above 3 (see hasGameRating).
    explicit StaleTiles(const Civ2Map& map);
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
    // Tiles whose body counter is not the game's numbering
    // (Civ2GameBodies::countStaleCounters): painted or copied without renumbering.
    long staleBodyCounters = 0;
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
