#include "TileSelection.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <stdexcept>

#include "CommandLine.h"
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
    if ((tile.x + tile.y) % 2 != 0)
        throw UsageError("tile " + tileName(tile.x, tile.y) + " is not on the grid: x + y must be even");
    requireOnMap(map, tile.x, tile.y);
}

void checkArea(const Civ2Map& map, const TileArea& area)
{
    if (area.x0 >= map.getWidth() || area.x1 >= map.getWidth() || area.y1 >= map.getHeight())
        throw UsageError("area " + areaName(area) + " is off the map (x below " + std::to_string(map.getWidth()) +
                         ", y below " + std::to_string(map.getHeight()) + ")");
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
    return x >= area.x0 || x <= area.x1; // across the seam
}

// Comma-separated non-negative numbers, exactly count of them; what is
// wrong is reported against the option and its whole text.
std::vector<int> parseNumberList(const std::string& option, const std::string& text, std::size_t count,
                                 const char* expected)
{
    const std::string problem = "invalid value '" + text + "' for " + option + " (expected " + expected + ")";
    std::vector<int> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos || part.size() > 5)
            throw UsageError(problem);
        numbers.push_back(std::stoi(part));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (numbers.size() != count)
        throw UsageError(problem);
    return numbers;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// RRGGBB, with or without a leading '#'.
Rgb parseColour(const std::string& text)
{
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    unsigned char channels[3] = {0, 0, 0};
    bool valid = digits.size() == 6;
    for (std::size_t i = 0; valid && i < 6; i += 2) {
        const int high = hexDigit(digits[i]);
        const int low = hexDigit(digits[i + 1]);
        valid = high >= 0 && low >= 0;
        channels[i / 2] = static_cast<unsigned char>(high * 16 + low);
    }
    if (!valid)
        throw UsageError("invalid value '" + text + "' for --mask-colour (expected RRGGBB, six hex digits)");
    return Rgb{channels[0], channels[1], channels[2]};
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
    readMask(mask, map, colour, [&](int, int) { anyTile = true; }, &statistics);
    std::string reason = "mask " + mask + " has " + std::to_string(statistics.colourPixels) + " pixels of #" +
                         hexColour(colour);
    if (anyTile)
        return reason + " and chooses tiles, but none that the other selectors choose";
    if (statistics.colourPixels > 0)
        reason += ", too few to cover more than half of any tile";
    if (statistics.nearColourFound && !(statistics.nearestColour == colour))
        reason += "; the nearest colour it uses is #" + hexColour(statistics.nearestColour) +
                  " (give --mask-colour " + hexColour(statistics.nearestColour) + " to choose the tiles painted in it)";
    return reason;
}

} // namespace

const char* const WHERE_HELP =
    "    WHERE chooses tiles, by any of:\n"
    "    --tile X,Y             the tile X,Y (game coordinates, X + Y even)\n"
    "    --area X0,Y0,X1,Y1     the tiles with X0 <= x <= X1 and Y0 <= y <= Y1; on a\n"
    "                           round map X0 > X1 wraps across the seam\n"
    "    --terrain T            the tiles of terrain T (desert, plains, grassland,\n"
    "                           forest, hills, mountains, tundra, glacier, swamp,\n"
    "                           jungle, ocean)\n"
    "    --mask M.png           the tiles painted over more than half their pixels\n"
    "                           in the mask colour on a copy of 'civ2fert show\n"
    "                           --png' of the map, at any --scale\n"
    "    --mask-colour RRGGBB   the mask colour (default FF00FF, magenta)\n"
    "    Several of one kind add up: --terrain plains --terrain grassland\n"
    "    chooses both. Different kinds narrow each other: --area with\n"
    "    --terrain grassland chooses the grassland inside the area; a tile must\n"
    "    be in any of the areas, of any of the terrains and under any of the\n"
    "    masks given. When WHERE chooses no tile, nothing is written.\n";

int parseTerrain(const std::string& option, const std::string& text)
{
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const int code = terrainCode(lower);
    if (code != NO_TERRAIN_NAMED)
        return code;
    throw UsageError("unknown terrain '" + text + "' for " + option + " (expected one of " + terrainNameList() + ")");
}

std::vector<OptionSpec> shapeOptions()
{
    return {
        {"--line", true, true,
         "    --line X1,Y1,X2,Y2     the tiles a straight line from X1,Y1 to X2,Y2\n"
         "                           crosses; on a round map the short way, across\n"
         "                           the seam when that is shorter\n"},
        {"--fill", true, true,
         "    --fill X,Y             the tiles of X,Y's terrain connected to it\n"
         "                           (through the eight neighbours, across the seam)\n"
         "    Lines add up with fills as one kind of selector.\n"},
    };
}

std::vector<OptionSpec> whereOptions(bool explained)
{
    return {
        {"--tile", true, true, explained ? WHERE_HELP : "    WHERE            as for set: --tile, --area, --terrain, --mask\n"},
        {"--area", true, true, ""},
        {"--terrain", true, true, ""},
        {"--mask", true, true, ""},
        {"--mask-colour", true, false, "", "--mask-color"},
    };
}

TileSelection parseSelection(const Arguments& args)
{
    TileSelection selection;
    for (const std::string& text : args.all("--tile")) {
        const std::vector<int> xy = parseNumberList("--tile", text, 2, "X,Y");
        selection.tiles.push_back(TileSpot{xy[0], xy[1]});
    }
    for (const std::string& text : args.all("--area")) {
        const std::vector<int> corners = parseNumberList("--area", text, 4, "X0,Y0,X1,Y1");
        if (corners[1] > corners[3])
            throw UsageError("area " + text + " has Y0 > Y1");
        selection.areas.push_back(TileArea{corners[0], corners[1], corners[2], corners[3]});
    }
    for (const std::string& text : args.all("--terrain"))
        selection.terrains.push_back(parseTerrain("--terrain", text));
    for (const std::string& text : args.all("--mask")) {
        if (text.empty())
            throw UsageError("option --mask needs a file name");
        selection.masks.push_back(text);
    }
    for (const std::string& text : args.all("--line")) {
        const std::vector<int> ends = parseNumberList("--line", text, 4, "X1,Y1,X2,Y2");
        selection.lines.push_back(TileLine{TileSpot{ends[0], ends[1]}, TileSpot{ends[2], ends[3]}});
    }
    for (const std::string& text : args.all("--fill")) {
        const std::vector<int> xy = parseNumberList("--fill", text, 2, "X,Y");
        selection.fills.push_back(TileSpot{xy[0], xy[1]});
    }
    if (args.given("--mask-colour")) {
        if (!args.given("--mask"))
            throw UsageError("option --mask-colour needs --mask");
        selection.maskColour = parseColour(args.value("--mask-colour"));
    }
    return selection;
}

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

std::string changeLine(int mapIndex, int x, int y, int before, int after)
{
    return "Map " + std::to_string(mapIndex) + " tile " + tileName(x, y) + ": " + std::to_string(before) + " -> " +
           std::to_string(after) + "\n";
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
    if (!selection.masks.empty() && !readMask)
        throw std::runtime_error("masks cannot be read here");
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
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        if (chosen(x, y))
            tiles.push_back(TileSpot{x, y});
    });
    return tiles;
}

