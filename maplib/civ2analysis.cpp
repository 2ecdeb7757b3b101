#include "civ2analysis.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "civ2wholemap.h"

namespace Civ2Analysis {

namespace {

const int UNLABELLED = -1;

// The tiles of a map numbered row by row, and the body each belongs to.
class BodyFinder {
public:
    explicit BodyFinder(const Civ2Map& map)
        : map(map), width(std::max(0, map.getWidth())), height(std::max(0, map.getHeight())),
          tilesPerRow((width + 1) / 2), round(!map.isFlat())
    {
        const std::size_t tiles = static_cast<std::size_t>(tilesPerRow) * static_cast<std::size_t>(height);
        water.resize(tiles);
        label.assign(tiles, UNLABELLED);
        Civ2WholeMap::forEachTile(width, height, [&](int x, int y) {
            water[index(x, y)] = Civ2WholeMap::isOceanCode(map.getTerrainType(x, y));
        });
    }

    // Fills the bodies of land and of water, each in the order of its
    // first tile.
    void find(std::vector<Body>& landBodies, std::vector<Body>& waterBodies)
    {
        Civ2WholeMap::forEachTile(width, height, [&](int x, int y) {
            if (label[index(x, y)] != UNLABELLED)
                return;
            std::vector<Body>& bodies = water[index(x, y)] ? waterBodies : landBodies;
            bodies.push_back(flood(x, y, static_cast<int>(landBodies.size() + waterBodies.size())));
        });
    }

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(tilesPerRow) + static_cast<std::size_t>(x / 2);
    }

    // Labels every tile joined to (x, y) and of its kind, depth first with
    // a stack of tiles still to spread from.
    Body flood(int x, int y, int bodyNumber)
    {
        static const int DX[8] = {0, 1, 2, 1, 0, -1, -2, -1};
        static const int DY[8] = {-2, -1, 0, 1, 2, 1, 0, -1};
        const bool kind = water[index(x, y)];
        Body body;
        body.firstX = x;
        body.firstY = y;
        label[index(x, y)] = bodyNumber;
        pending.assign(1, {x, y});
        while (!pending.empty()) {
            const Tile tile = pending.back();
            pending.pop_back();
            ++body.tiles;
            if (map.getFertility(tile.x, tile.y) > Civ2WholeMap::HIGHEST_NON_SITE_FERTILITY)
                ++body.citySites;
            for (int direction = 0; direction < 8; ++direction) {
                int nx = tile.x + DX[direction];
                const int ny = tile.y + DY[direction];
                if (round && width > 0)
                    nx = (nx % width + width) % width;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height || (nx + ny) % 2 != 0)
                    continue;
                const std::size_t next = index(nx, ny);
                if (label[next] != UNLABELLED || water[next] != kind)
                    continue;
                label[next] = bodyNumber;
                pending.push_back({nx, ny});
            }
        }
        return body;
    }

    struct Tile {
        int x;
        int y;
    };

    const Civ2Map& map;
    int width;
    int height;
    int tilesPerRow;
    bool round;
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
        const int row = Civ2WholeMap::terrainRuleRow(map.getTerrainType(x, y));
        ++analysis.tiles;
        ++analysis.tilesByTerrain[row == Civ2WholeMap::NO_TERRAIN_RULE ? Civ2TerrainRules::NUM_TERRAIN_TYPES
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
