/*
 * Rates the tiles of one map, or of each map in index order, with the chosen model, and counts for
 * each map how many tiles now store a different fertility than before. refreshMap snapshots every
 * stored value, rates the map in place, then compares tile by tile.
 */
#include "FertilityRefresh.h"

#include <stdexcept>

#include "civ2gamefert.h"
#include "civ2wholemap.h"

namespace {

MapRefresh refreshMap(Civ2Map& map, int mapIndex, FertilityModel model)
{
    const int width = map.getWidth();
    const int height = map.getHeight();
    std::vector<unsigned char> before;
    // before is filled here and read again below in forEachTile's order, so the running index tile
    // meets the same tile both times.
    Civ2WholeMap::forEachTile(width, height, [&](int x, int y) { before.push_back(map.getFertility(x, y)); });

    if (model == FertilityModel::SIMPLE)
        Civ2WholeMap::rateWithSimpleModel(map);
    else
        Civ2GameFertility::rateMap(map);

    MapRefresh result;
    result.mapIndex = mapIndex;
    std::size_t tile = 0;
    Civ2WholeMap::forEachTile(width, height, [&](int x, int y) {
        if (map.getFertility(x, y) != before[tile++])
            ++result.changed;
    });
    result.tiles = static_cast<long>(before.size());
    return result;
}

} // namespace

std::vector<MapRefresh> refreshFertility(Civ2SavedGame& game, bool allMaps, int mapIndex, FertilityModel model)
{
    std::vector<MapRefresh> results;
    if (!allMaps) {
        results.push_back(refreshMap(*game.getMap(mapIndex), mapIndex, model));
        return results;
    }
    for (int index = 0; index < game.getNumMaps(); ++index)
        results.push_back(refreshMap(*game.getMap(index), index, model));
    return results;
}
