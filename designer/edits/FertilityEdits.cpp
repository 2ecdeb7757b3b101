/*
 * Stores fertility on a map in two ways: a fixed value on listed tiles, or a new rating from one
 * of two models. Each is wrapped in recordEdit, so the change becomes one undoable edit and a
 * throw inside puts every record back. Both compare each tile's value before and after and list
 * only the differences, which changeLines turns into report text.
 */
#include "FertilityEdits.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "TileSelection.h"
#include "civ2gamefert.h"
#include "civ2wholemap.h"

namespace {

// Every tile of map, counted.
long tilesOf(const Civ2Map& map)
{
    long tiles = 0;
    Civ2WholeMap::forEachTile(map, [&](int, int) { ++tiles; });
    return tiles;
}

} // namespace

FertilityEdit setFertility(Civ2Map& map, int mapIndex, const std::vector<TileSpot>& tiles, int value)
{
    // Checked before recordEdit, so an out-of-range value throws before the record table is built
    // or the map is touched.
    if (value < 0 || value > Civ2Map::MAX_FERTILITY)
        throw std::runtime_error("fertility " + std::to_string(value) + " is not between 0 and " +
                                 std::to_string(Civ2Map::MAX_FERTILITY));
    FertilityEdit result;
    result.mapIndex = mapIndex;
    result.tiles = tilesOf(map);
    result.chosen = static_cast<long>(tiles.size());
    result.edit = recordEdit(map, mapIndex, [&](Civ2Map& edited) {
        for (const TileSpot& tile : tiles) {
            const int before = edited.getFertility(tile.x, tile.y);
            // A tile already holding value is neither written nor listed, so changed can be less
            // than chosen. A tile given twice is listed once, because the second visit finds value
            // already stored.
            if (before == value)
                continue;
            edited.setFertility(tile.x, tile.y, static_cast<unsigned char>(value));
            result.changes.push_back({tile.x, tile.y, before, value});
        }
    });
    result.changed = static_cast<long>(result.changes.size());
    return result;
}

FertilityEdit refreshFertility(Civ2Map& map, int mapIndex, FertilityModel model, const std::vector<TileSpot>* chosen)
{
    // Null when no list is given, and the loop below reads null as every tile chosen.
    const std::function<bool(int, int)> isChosen = chosen ? tilesChosenOn(map, *chosen) : nullptr;
    FertilityEdit result;
    result.mapIndex = mapIndex;
    result.edit = recordEdit(map, mapIndex, [&](Civ2Map& edited) {
        std::vector<unsigned char> before;
        // Old values are kept in visit order, so the second walk, which visits in the same order,
        // finds each tile's old value at the same index.
        Civ2WholeMap::forEachTile(edited, [&](int x, int y) { before.push_back(edited.getFertility(x, y)); });
        if (model == FertilityModel::SIMPLE)
            Civ2WholeMap::rateWithSimpleModel(edited);
        else
            Civ2GameFertility::rateMap(edited);
        result.tiles = static_cast<long>(before.size());
        std::size_t tile = 0;
        Civ2WholeMap::forEachTile(edited, [&](int x, int y) {
            const int old = before[tile++];
            // The model rated the whole map, so an unchosen tile gets its old value back while a
            // chosen tile keeps its whole-map rating.
            if (isChosen && !isChosen(x, y))
                edited.setFertility(x, y, static_cast<unsigned char>(old));
            const int now = edited.getFertility(x, y);
            if (now != old)
                result.changes.push_back({x, y, old, now});
        });
    });
    // Without a list, chosen equals tiles, because the whole map counts as given.
    result.chosen = chosen ? static_cast<long>(chosen->size()) : result.tiles;
    result.changed = static_cast<long>(result.changes.size());
    return result;
}

std::string changeLines(const FertilityEdit& edit)
{
    std::string lines;
    for (const TileChange& change : edit.changes)
        lines += "Map " + std::to_string(edit.mapIndex) + " tile " + tileName(change.x, change.y) + ": " +
                 std::to_string(change.before) + " -> " + std::to_string(change.after) + "\n";
    return lines;
}
