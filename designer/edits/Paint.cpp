/*
 * Applies a PaintChange to listed tiles of one map, then stores anew what the game derives from
 * terrain. paint first checks the change and every tile, then snapshots the map in an
 * EditRecorder. It paints each tile, counts the tiles whose record changed, re-rates fertility
 * around changed terrain bytes, and rewrites body counters when land and water swapped. Any throw
 * after the snapshot restores every record before passing on, and the recorder's comparison
 * becomes the undoable edit.
 */
#include "Paint.h"

#include <stdexcept>
#include <string>

#include "civ2gamebodies.h"
#include "civ2gamefert.h"
#include "civ2wholemap.h"

namespace {

void checkChange(const Civ2SavedGame& game, const PaintChange& change)
{
    // Both checks run before the map is fetched, so a refused change throws with nothing read or
    // written.
    if (change.terrain && !canPaintTerrain(game, *change.terrain))
        throw std::runtime_error("terrain code " + std::to_string(*change.terrain) +
                                 " cannot be painted on this game");
    // Any bit of add or remove outside PAINTED_IMPROVEMENTS is refused, so unit and city bits are
    // never painted.
    if (((change.add | change.remove) & ~PAINTED_IMPROVEMENTS) != 0)
        throw std::runtime_error("improvements other than irrigation, mining, road, railroad, fortress and "
                                 "pollution cannot be painted");
}

// Paints one tile; what it took off for its terrain goes to removed.
void paintTile(Civ2Map& map, TileSpot tile, const PaintChange& change, std::vector<RemovedImprovements>& removed)
{
    const int x = tile.x;
    const int y = tile.y;
    // Read before the terrain is set, so the code below can tell whether this tile's terrain code
    // changed.
    const int codeBefore = map.getTerrainType(x, y);
    if (change.terrain)
        map.setTerrainType(x, y, static_cast<Civ2TerrainType>(*change.terrain));
    if (change.river)
        map.setRiver(x, y, *change.river);
    if (change.resourceHidden)
        map.setResourceHidden(x, y, *change.resourceHidden);

    unsigned char improvements = map.getImprovements(x, y).getByte();
    // Removal is applied after adding, so a bit set in both add and remove ends cleared.
    improvements = static_cast<unsigned char>((improvements | change.add) & ~change.remove);
    const int code = map.getTerrainType(x, y);
    // When the terrain code changed, every painted improvement on the tile is checked against the
    // new terrain. Otherwise only those added now are checked, so improvements already present on
    // unchanged terrain stay. For example, a mine added to terrain whose rules refuse mines is
    // dropped and reported.
    const unsigned char checked = code != codeBefore ? PAINTED_IMPROVEMENTS : change.add;
    const unsigned char refused =
        static_cast<unsigned char>(improvements & checked & improvementsRefused(map.getTerrainRules(), code));
    if (refused != 0)
        removed.push_back(RemovedImprovements{x, y, Improvements(refused)});
    map.setImprovements(x, y, static_cast<unsigned char>(improvements & ~refused));
}

// Stores gameFertility on every tile within the rated distance of a tile
// whose terrain byte differs from what recorder saw; how many stored values
// changed. Tiles are rated row by row, and a tile that shares its record
// with one just rated (odd width) is rated too, so that the record ends as
// a rating of the whole map leaves it.
long reRate(Civ2Map& map, const EditRecorder& recorder)
{
    // First pass: mark every tile within RATED_DISTANCE of any tile whose terrain byte differs
    // from the snapshot. The second pass rates only marked tiles and their record partners.
    Civ2WholeMap::TileTable<bool> inReach(map, false);
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        if (map.getRecord(x, y).terrain == recorder.before(x, y).cell.terrain)
            return;
        Civ2WholeMap::forEachTileWithin(map, x, y, Civ2GameFertility::RATED_DISTANCE,
                                        [&](int nx, int ny, int) { inReach(nx, ny) = true; });
    });
    long changed = 0;
    // Starts at -1, so the first tile visited is never taken as sharing a record.
    int lastOffset = -1;
    bool lastRated = false;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        const int offset = map.XYtoOffset(x, y);
        const bool rated = inReach(x, y) || (offset == lastOffset && lastRated);
        lastOffset = offset;
        lastRated = rated;
        if (!rated)
            return;
        const int fertility = Civ2GameFertility::gameFertility(map, x, y);
        // Only values that differ are written and counted, so reRated can be 0 after a terrain
        // change.
        if (fertility == map.getFertility(x, y))
            return;
        map.setFertility(x, y, static_cast<unsigned char>(fertility));
        ++changed;
    });
    return changed;
}

bool changedClass(const Civ2Map& map, const EditRecorder& recorder, const std::vector<TileSpot>& tiles)
{
    for (const TileSpot& tile : tiles)
        if (isOceanCode(map.getTerrainType(tile.x, tile.y)) !=
            isOceanCode(recorder.before(tile.x, tile.y).cell.terrain & MAX_TERRAIN_CODE))
            return true;
    return false;
}

} // namespace

bool canPaintTerrain(const Civ2SavedGame& game, int code)
{
    // For example, code 12 passes only on a game that supports multiple maps, where the bound is
    // LAST_TOT_TERRAIN_CODE. Negative codes fail on every game.
    const int last = game.supportsMultiMaps() ? LAST_TOT_TERRAIN_CODE : LAST_TERRAIN_CODE;
    return code >= 0 && code <= last;
}

std::string terrainRefusal(const Civ2SavedGame& game, int code, const std::string& fileName)
{
    if (canPaintTerrain(game, code))
        return "";
    return "terrain code " + std::to_string(code) + " is used only by ToT games; " + fileName + " is " +
           game.getVersionString();
}

unsigned char improvementsRefused(const Civ2TerrainRules& rules, int code)
{
    // Ocean refuses every painted improvement, roads and fortresses included. Land refuses only
    // irrigation and mines, as its terrain rules decide.
    if (isOceanCode(code))
        return PAINTED_IMPROVEMENTS;
    const Civ2TerrainType type = static_cast<Civ2TerrainType>(code);
    unsigned char refused = 0;
    if (!rules.canBeIrrigated(type))
        refused |= Improvements::IRRIGATION_MASK;
    if (!rules.canBeMined(type))
        refused |= Improvements::MINING_MASK;
    return refused;
}

PaintResult paint(Civ2SavedGame& game, int mapIndex, const std::vector<TileSpot>& tiles, const PaintChange& change)
{
    checkChange(game, change);
    Civ2Map& map = *game.getMap(mapIndex);
    // Each tile is converted to an offset only as a check, so a tile off the grid throws before
    // the recorder is built or anything is painted.
    for (const TileSpot& tile : tiles)
        map.XYtoOffset(tile.x, tile.y);

    PaintResult result;
    result.chosen = static_cast<long>(tiles.size());
    EditRecorder recorder(map, mapIndex);
    try {
        for (const TileSpot& tile : tiles)
            paintTile(map, tile, change, result.removed);
        // Counted after all tiles are painted, against the snapshot, so a tile painted to what it
        // already held is not counted.
        for (const TileSpot& tile : tiles)
            if (readRecord(map, tile.x, tile.y) != recorder.before(tile.x, tile.y))
                ++result.painted;
        if (!change.keepFertility)
            result.reRated = reRate(map, recorder);
        // Counters are rewritten only when a painted tile switched between land and ocean.
        if (!change.keepBodies && changedClass(map, recorder, tiles))
            result.bodiesRenumbered = Civ2GameBodies::rewriteCounters(map);
    } catch (...) {
        recorder.restore();
        throw;
    }
    // Built after re-rating and renumbering, so the edit also holds records those steps changed
    // outside the painted tiles.
    result.edit = recorder.edit();
    return result;
}
