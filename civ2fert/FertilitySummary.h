// What civ2fert show prints about one map: edition, size, shape and how many
// tiles hold each fertility value.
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
    std::array<long, NUM_FERTILITY_VALUES> tilesByFertility{};
    std::vector<MapOverview> maps; // every map of the file, when it has more than one

    long possibleCitySites() const;
};

// Counts the tiles of map mapIndex of a loaded game, and sums up every map
// when the game has several. Throws the library's std::runtime_error when
// the map does not exist.
FertilitySummary summarise(Civ2SavedGame& game, int mapIndex);

// Whether the tile (x, y) of a map with these dimensions exists.
bool holdsTile(int width, int height, int x, int y);

// The number of tiles held by both maps whose stored fertility differs.
long countDifferences(const Civ2Map& map, const Civ2Map& other);

void printSummary(std::ostream& out, const std::string& fileName, const FertilitySummary& summary);

#endif
