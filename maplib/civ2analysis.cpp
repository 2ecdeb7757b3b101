#include "civ2analysis.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "civ2gamebodies.h"
#include "civ2wholemap.h"

namespace Civ2Analysis {

namespace {

// The bodies of land and of water in the order of their first tiles, from
// the game's numbering of the map as drawn: every row takes part in it and
// ocean alone is water, so its bodies are the map's joined land and water.
void findBodies(const Civ2Map& map, MapAnalysis& analysis)
{
    const Civ2GameBodies::Numbering numbering(map, Civ2GameBodies::Form::DRAWN_MAP);
    const std::vector<Civ2GameBodies::Body>& found = numbering.bodies();
    std::vector<long> citySites(found.size(), 0);
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        if (map.getFertility(x, y) > Civ2Map::HIGHEST_NON_SITE_FERTILITY)
            ++citySites[static_cast<std::size_t>(numbering.bodyAt(x, y) - found.data())];
    });
    for (std::size_t i = 0; i < found.size(); ++i) {
        Body body;
        body.tiles = found[i].tiles;
        body.citySites = citySites[i];
        body.firstX = found[i].firstX;
        body.firstY = found[i].firstY;
        (found[i].water ? analysis.waterBodies : analysis.landBodies).push_back(body);
    }
}

void sortLargestFirst(std::vector<Body>& bodies)
{
    // Bodies arrive in the order of their first tiles, which a stable sort
    // keeps among equals.
    std::stable_sort(bodies.begin(), bodies.end(), [](const Body& a, const Body& b) { return a.tiles > b.tiles; });
}

} // namespace

MapAnalysis analyseMap(const Civ2Map& map)
{
    MapAnalysis analysis;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        const int row = terrainRuleRow(map.getTerrainType(x, y));
        ++analysis.tiles;
        ++analysis.tilesByTerrain[row == NO_TERRAIN_RULE ? Civ2TerrainRules::NUM_TERRAIN_TYPES
                                                                       : static_cast<std::size_t>(row)];
        if (row == OCEAN)
            ++analysis.waterTiles;
        else
            ++analysis.landTiles;
        if (row == GRASSLAND || row == PLAINS)
            ++analysis.arableTiles;
    });
    try {
        findBodies(map, analysis);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Insufficient memory.");
    } catch (const std::length_error&) {
        throw std::runtime_error("Insufficient memory.");
    }
    sortLargestFirst(analysis.landBodies);
    sortLargestFirst(analysis.waterBodies);
    return analysis;
}

} // namespace Civ2Analysis
