/*
 * Recomputes stored fertility for one map or for every map of a game, and reports per map which
 * tiles ended with a different value. refreshMap snapshots the values, runs the chosen model over
 * the whole map, then writes the snapshot back on tiles the chooser rejects.
 */
#include "FertilityRefresh.h"

#include <stdexcept>

#include "civ2gamefert.h"
#include "civ2wholemap.h"

MapRefresh refreshMap(Civ2Map& map, int mapIndex, FertilityModel model, const TileChooser& chosen)
{
    std::vector<unsigned char> before;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) { before.push_back(map.getFertility(x, y)); });

    if (model == FertilityModel::SIMPLE)
        Civ2WholeMap::rateWithSimpleModel(map);
    else
        Civ2GameFertility::rateMap(map);

    MapRefresh result;
    result.mapIndex = mapIndex;
    result.tiles = static_cast<long>(before.size());
    std::size_t tile = 0;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        // The snapshot was filled in the same visit order, so tile indexes the old value of the
        // tile visited now.
        const int old = before[tile++];
        if (chosen && !chosen(x, y))
            map.setFertility(x, y, static_cast<unsigned char>(old));
        const int now = map.getFertility(x, y);
        if (now != old)
            result.changes.push_back({x, y, old, now});
    });
    result.changed = static_cast<long>(result.changes.size());
    return result;
}

std::vector<MapRefresh> refreshFertility(Civ2SavedGame& game, bool allMaps, int mapIndex, FertilityModel model)
{
    std::vector<MapRefresh> results;
    if (!allMaps) {
        // With allMaps false only mapIndex is refreshed. Otherwise maps are refreshed in index
        // order, and a throw on one leaves the earlier maps refreshed.
        results.push_back(refreshMap(*game.getMap(mapIndex), mapIndex, model));
        return results;
    }
    for (int index = 0; index < game.getNumMaps(); ++index)
        results.push_back(refreshMap(*game.getMap(index), index, model));
    return results;
}
