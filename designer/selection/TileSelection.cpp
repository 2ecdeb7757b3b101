/*
 * Turns a TileSelection into the list of tiles an edit works on, and explains an empty result.
 * chooseTiles first checks every tile, area, line end and fill start against the map, so a bad
 * selector fails before any mask is read. It then marks one table each for tiles, masks and
 * shapes, and scans the map once, keeping a tile only when every kind given accepts it; areas and
 * terrains are tested directly during that scan. requireChosen runs on chooseTiles's result and,
 * only when it is empty, reads the masks again to say why.
 */
#include "TileSelection.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <stdexcept>

#include "MapSummary.h"
#include "TileChoosers.h"
#include "TileNames.h"
#include "civ2wholemap.h"

namespace {

std::string areaName(const TileArea& area)
{
    return tileName(area.x0, area.y0) + "," + tileName(area.x1, area.y1);
}

void checkTile(const Civ2Map& map, const TileSpot& tile)
{
    requireTile(map, tile.x, tile.y);
}

void checkArea(const Civ2Map& map, const TileArea& area)
{
    // x0, x1 and y1 are compared with the map's width and height; reaching either bound puts the
    // area off the map.
    if (area.x0 >= map.getWidth() || area.x1 >= map.getWidth() || area.y1 >= map.getHeight())
        throw UsageError("area " + areaName(area) + " is off the map (x below " + std::to_string(map.getWidth()) +
                         ", y below " + std::to_string(map.getHeight()) + ")");
    // x0 > x1 is read as an area wrapping across the seam (see inArea), which a flat map does not
    // have.
    if (area.x0 > area.x1 && map.isFlat())
        throw UsageError("area " + areaName(area) + " has X0 > X1, which wraps across the seam of a round map, "
                                                    "but this map is flat");
}

bool inArea(const TileArea& area, int x, int y)
{
    if (y < area.y0 || y > area.y1)
        return false;
    if (area.x0 <= area.x1)
        return x >= area.x0 && x <= area.x1;
    // For example x0 = 70, x1 = 4 on a width of 80 holds x 76 and x 2 but not x 40.
    return x >= area.x0 || x <= area.x1; // across the seam
}

// Whether a tile is chosen by each kind of selector given, for chooseTiles:
// within a kind any selector counts, and every kind given must choose it.
struct KindsChoosing {
    Civ2WholeMap::TileTable<bool> byTile;
    Civ2WholeMap::TileTable<bool> byMask;
    Civ2WholeMap::TileTable<bool> byShape; // lines and fills

    explicit KindsChoosing(const Civ2Map& map) : byTile(map, false), byMask(map, false), byShape(map, false) {}
};

void markShapes(const Civ2Map& map, const TileSelection& selection, Civ2WholeMap::TileTable<bool>& byShape)
{
    // Every line and fill is traced in full and marked into one table, so lines and fills act as a
    // single kind: a tile on any line or in any fill counts.
    const auto mark = [&](const std::vector<TileSpot>& tiles) {
        for (const TileSpot& tile : tiles)
            byShape(tile.x, tile.y) = true;
    };
    for (const TileLine& line : selection.lines)
        mark(tilesOnLine(map, line.from, line.to));
    for (const TileSpot& start : selection.fills)
        mark(tilesFilledFrom(map, start));
}

bool inAnyArea(const TileSelection& selection, int x, int y)
{
    return std::any_of(selection.areas.begin(), selection.areas.end(),
                       [&](const TileArea& area) { return inArea(area, x, y); });
}

bool ofAnyTerrain(const TileSelection& selection, int terrain)
{
    return std::find(selection.terrains.begin(), selection.terrains.end(), terrain) != selection.terrains.end();
}

std::string hexColour(Rgb colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

// Why mask chose no tile: how many of its pixels have the colour, and the
// nearest colour it uses when that is close.
std::string maskReason(const std::string& mask, const Civ2Map& map, Rgb colour, const MaskReader& readMask)
{
    MaskStatistics statistics;
    bool anyTile = false;
    // Reads the mask again with a chooser that only notes whether any tile came out, and with
    // statistics so the colour pixels are counted.
    readMask(mask, map, colour, [&](int, int) { anyTile = true; }, &statistics);
    std::string reason = "mask " + mask + " has " + std::to_string(statistics.colourPixels) + " pixels of #" +
                         hexColour(colour);
    // The mask alone chooses tiles, so the empty result comes from another kind narrowing it.
    if (anyTile)
        return reason + " and chooses tiles, but none that the other selectors choose";
    if (statistics.colourPixels > 0)
        reason += ", too few to cover more than half of any tile";
    // The nearest colour is named only when it differs from the mask colour, since naming the same
    // colour would tell nothing.
    if (statistics.nearColourFound && !(statistics.nearestColour == colour))
        reason += "; the nearest colour it uses is #" + hexColour(statistics.nearestColour) +
                  " (give --mask-colour " + hexColour(statistics.nearestColour) + " to choose the tiles painted in it)";
    return reason;
}

} // namespace

void requireChosen(const std::vector<TileSpot>& chosen, const std::string& file, int mapIndex,
                   const Civ2Map& map, const TileSelection& selection, const MaskReader& readMask)
{
    if (!chosen.empty())
        return;
    std::string message = file + ": WHERE chose no tile of map " + std::to_string(mapIndex) +
                          ", so nothing was written";
    std::vector<std::string> reasons;
    if (readMask)
        for (const std::string& mask : selection.masks)
            reasons.push_back(maskReason(mask, map, selection.maskColour, readMask));
    // Each non-empty kind adds 1 as a bool, with lines and fills counted as one kind, as in
    // chooseTiles's filter; tiles and masks given together make 2.
    const int kinds = !selection.tiles.empty() + !selection.areas.empty() + !selection.terrains.empty() +
                      !selection.masks.empty() + !(selection.lines.empty() && selection.fills.empty());
    if (kinds > 1)
        reasons.push_back("different kinds of selector narrow each other: a tile must be chosen by every kind "
                          "given");
    for (const std::string& reason : reasons)
        message += "; " + reason;
    throw std::runtime_error(message);
}

std::function<bool(int x, int y)> tilesChosenOn(const Civ2Map& map, const std::vector<TileSpot>& tiles)
{
    // The table sits behind a shared_ptr so the returned function can be copied and still keeps
    // the table alive after this call returns.
    auto chosen = std::make_shared<Civ2WholeMap::TileTable<bool>>(map, false);
    for (const TileSpot& tile : tiles)
        (*chosen)(tile.x, tile.y) = true;
    return [chosen](int x, int y) { return (*chosen)(x, y); };
}

std::string tileName(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

std::string tileCount(long tiles)
{
    return std::to_string(tiles) + (tiles == 1 ? " tile" : " tiles");
}

void requireTile(const Civ2Map& map, int x, int y)
{
    requireOnMap(map, x, y);
    // Runs after requireOnMap, so x and y are not negative and (x + y) % 2 is 0 or 1.
    if ((x + y) % 2 != 0)
        throw UsageError("tile " + tileName(x, y) + " is not on the grid: x + y must be even");
}

void requireOnMap(const Civ2Map& map, int x, int y)
{
    if (x >= 0 && y >= 0 && x < map.getWidth() && y < map.getHeight())
        return;
    throw UsageError("tile " + tileName(x, y) + " is off the map (x below " + std::to_string(map.getWidth()) +
                     ", y below " + std::to_string(map.getHeight()) + ")");
}

std::vector<TileSpot> chooseTiles(const Civ2Map& map, const TileSelection& selection, const MaskReader& readMask)
{
    // Refused first, before any tile is checked or any table is built.
    if (!selection.masks.empty() && !readMask)
        throw std::runtime_error("masks cannot be read here");
    // Every selector is validated before marking starts, so a bad one fails without half-built
    // tables or a mask having been read.
    for (const TileSpot& tile : selection.tiles)
        checkTile(map, tile);
    for (const TileArea& area : selection.areas)
        checkArea(map, area);
    for (const TileLine& line : selection.lines) {
        checkTile(map, line.from);
        checkTile(map, line.to);
    }
    for (const TileSpot& start : selection.fills)
        checkTile(map, start);

    KindsChoosing kinds(map);
    for (const TileSpot& tile : selection.tiles)
        kinds.byTile(tile.x, tile.y) = true;
    for (const std::string& mask : selection.masks)
        readMask(mask, map, selection.maskColour, [&](int x, int y) { kinds.byMask(x, y) = true; }, nullptr);
    markShapes(map, selection, kinds.byShape);
    // Table lookups come first; areas and terrains are tested per tile, a terrain by the rule row
    // of the tile's code.
    const auto chosen = [&](int x, int y) {
        if (!selection.tiles.empty() && !kinds.byTile(x, y))
            return false;
        if (!selection.masks.empty() && !kinds.byMask(x, y))
            return false;
        if (!(selection.lines.empty() && selection.fills.empty()) && !kinds.byShape(x, y))
            return false;
        if (!selection.areas.empty() && !inAnyArea(selection, x, y))
            return false;
        return selection.terrains.empty() || ofAnyTerrain(selection, Civ2WholeMap::terrainRuleRow(map.getTerrainType(x, y)));
    };

    std::vector<TileSpot> tiles;
    // Tiles come out in forEachTile's order rather than the selectors' order, and a tile chosen by
    // several selectors is pushed only when the scan reaches it.
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        if (chosen(x, y))
            tiles.push_back(TileSpot{x, y});
    });
    return tiles;
}

