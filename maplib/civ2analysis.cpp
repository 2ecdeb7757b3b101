#include "civ2analysis.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "civ2wholemap.h"

namespace Civ2Analysis {

namespace {

const int UNLABELLED = -1;

// The tiles of a map and the body each belongs to.
class BodyFinder {
public:
    explicit BodyFinder(const Civ2Map& map) : map(map), grid(map)
    {
        water.resize(grid.tileCount());
        label.assign(grid.tileCount(), UNLABELLED);
        Civ2WholeMap::forEachTile(map, [&](int x, int y) {
            water[grid.indexOf(x, y)] = isOceanCode(map.getTerrainType(x, y));
        });
    }

    // Fills the bodies of land and of water, each in the order of its
    // first tile.
    void find(std::vector<Body>& landBodies, std::vector<Body>& waterBodies)
    {
        Civ2WholeMap::forEachTile(map, [&](int x, int y) {
            if (label[grid.indexOf(x, y)] != UNLABELLED)
                return;
            std::vector<Body>& bodies = water[grid.indexOf(x, y)] ? waterBodies : landBodies;
            bodies.push_back(flood(x, y, static_cast<int>(landBodies.size() + waterBodies.size())));
        });
    }

private:
    // Labels every tile joined to (x, y) and of its kind, depth first with
    // a stack of tiles still to spread from.
    Body flood(int x, int y, int bodyNumber)
    {
        const bool kind = water[grid.indexOf(x, y)];
        Body body;
        body.firstX = x;
        body.firstY = y;
        label[grid.indexOf(x, y)] = bodyNumber;
        pending.assign(1, {x, y});
        while (!pending.empty()) {
            const Tile tile = pending.back();
            pending.pop_back();
            ++body.tiles;
            if (map.getFertility(tile.x, tile.y) > Civ2Map::HIGHEST_NON_SITE_FERTILITY)
                ++body.citySites;
            grid.forEachNeighbour(tile.x, tile.y, [&](int nx, int ny) {
                const std::size_t next = grid.indexOf(nx, ny);
                if (label[next] != UNLABELLED || water[next] != kind)
                    return;
                label[next] = bodyNumber;
                pending.push_back({nx, ny});
            });
        }
        return body;
    }

    struct Tile {
        int x;
        int y;
    };

    const Civ2Map& map;
    Civ2WholeMap::TileGrid grid;
    std::vector<bool> water;
    std::vector<int> label;
    std::vector<Tile> pending; // every tile enters at most once: bounded by the tiles
};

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
        BodyFinder finder(map);
        finder.find(analysis.landBodies, analysis.waterBodies);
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
