#include "MapTerrain.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <queue>
#include <stdexcept>
#include <string>
#include <tuple>

#include "civ2rules.h"

namespace MapMaking {

TerrainGrid oceanGrid(const MapShape& shape)
{
    requireMakeableShape(shape);
    TerrainGrid grid;
    grid.shape = shape;
    grid.terrain.assign(shape.tileCount(), OCEAN);
    grid.river.assign(shape.tileCount(), false);
    grid.drainageHeight.assign(shape.tileCount(), 0);
    grid.downstream.assign(shape.tileCount(), NO_TILE);
    return grid;
}

int rowLatitudeTenths(const MapShape& shape, const ClimateSettings& settings, int y)
{
    const long long span = 10LL * (settings.southLatitude - settings.northLatitude);
    return static_cast<int>(10LL * settings.northLatitude + span * (2LL * y + 1) / (2LL * shape.height));
}

std::vector<std::int64_t> rowSurfaceWeights(const MapShape& shape, const ClimateSettings& settings)
{
    std::vector<std::int64_t> weights(static_cast<std::size_t>(std::max(0, shape.height)));
    for (int y = 0; y < shape.height; ++y) {
        // Bhaskara's rational cosine, within 0.002 of the true one, in
        // integers so that every platform weighs rows alike: with d in
        // tenths of degrees, (4 * 900^2 - 4 d^2) / (4 * 900^2 + d^2).
        const std::int64_t d = std::min(900, std::abs(rowLatitudeTenths(shape, settings, y)));
        const std::int64_t quarterTurnSquared = 4LL * 900 * 900;
        weights[static_cast<std::size_t>(y)] =
            std::max<std::int64_t>(1, 10000 * (quarterTurnSquared - 4 * d * d) / (quarterTurnSquared + d * d));
    }
    return weights;
}

namespace {

// Calls visit(index) for each neighbour of tile index.
template <class Visit>
void forEachNeighbourIndex(const MapShape& shape, const Civ2WholeMap::TileGrid& grid, std::size_t index, Visit visit)
{
    grid.forEachNeighbour(shape.xOf(index), shape.rowOf(index),
                          [&](int nx, int ny) { visit(shape.indexOf(nx, ny)); });
}

// Tiles from the nearest water, 0 on water, capped at 255; land everywhere
// (no water at all) is 255.
std::vector<int> distanceToWater(const MapShape& shape, const std::vector<bool>& isLand)
{
    const Civ2WholeMap::TileGrid grid = shape.grid();
    std::vector<int> distance(shape.tileCount(), 255);
    std::deque<std::size_t> queue;
    for (std::size_t index = 0; index < distance.size(); ++index)
        if (!isLand[index]) {
            distance[index] = 0;
            queue.push_back(index);
        }
    while (!queue.empty()) {
        const std::size_t index = queue.front();
        queue.pop_front();
        if (distance[index] >= 254)
            continue;
        forEachNeighbourIndex(shape, grid, index, [&](std::size_t next) {
            if (distance[next] > distance[index] + 1) {
                distance[next] = distance[index] + 1;
                queue.push_back(next);
            }
        });
    }
    return distance;
}

// Fills every depression to its outlet, flooding inwards from the water
// (or, with no water, from the lowest tile) in order of height, ties first
// come first: each land tile drains into the tile it was reached from,
// which never lies higher and was reached earlier, so drainage has no loop.
// Returns the order in which tiles were reached.
std::vector<std::size_t> drainInwards(TerrainGrid& terrain, const std::vector<std::int32_t>& heights,
                                      const std::vector<bool>& isLand)
{
    const MapShape& shape = terrain.shape;
    const Civ2WholeMap::TileGrid grid = shape.grid();
    using Entry = std::tuple<std::int32_t, std::uint64_t, std::size_t>; // level, arrival, tile
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> frontier;
    std::vector<bool> reached(shape.tileCount(), false);
    std::uint64_t arrivals = 0;
    for (std::size_t index = 0; index < reached.size(); ++index)
        if (!isLand[index]) {
            reached[index] = true;
            frontier.emplace(heights[index], arrivals++, index);
        }
    if (frontier.empty()) {
        const auto lowest = std::min_element(heights.begin(), heights.end());
        const std::size_t index = static_cast<std::size_t>(lowest - heights.begin());
        reached[index] = true;
        frontier.emplace(*lowest, arrivals++, index);
    }
    std::vector<std::size_t> order;
    order.reserve(reached.size());
    while (!frontier.empty()) {
        // Copied out of the structured binding: C++17 lambdas (clang's, in the
        // WebAssembly build) cannot capture a binding.
        const auto [topLevel, arrival, topIndex] = frontier.top();
        (void)arrival;
        const auto level = topLevel;
        const auto index = topIndex;
        frontier.pop();
        order.push_back(index);
        terrain.drainageHeight[index] = level;
        forEachNeighbourIndex(shape, grid, index, [&](std::size_t next) {
            if (reached[next])
                return;
            reached[next] = true;
            terrain.downstream[next] = static_cast<std::int64_t>(index);
            frontier.emplace(std::max(level, heights[next]), arrivals++, next);
        });
    }
    return order;
}

// The offsets (game x, rows) of the tiles within distance of a tile.
std::vector<std::pair<int, int>> offsetsWithin(int distance)
{
    std::vector<std::pair<int, int>> offsets;
    for (int dy = -2 * distance; dy <= 2 * distance; ++dy)
        for (int dx = -2 * distance; dx <= 2 * distance; ++dx)
            if ((dx + dy) % 2 == 0 && std::abs(dx) + std::abs(dy) <= 2 * distance && (dx != 0 || dy != 0))
                offsets.emplace_back(dx, dy);
    return offsets;
}

// How much a tile stands out from its surroundings: half the range of
// heights within distance 2 plus its rise above their mean, water counted
// at the sea's surface. High plateaus score low, ridges and peaks high.
std::vector<std::int64_t> reliefScores(const MapShape& shape, const std::vector<std::int32_t>& heights,
                                       const std::vector<bool>& isLand, std::int32_t seaLevel)
{
    static const std::vector<std::pair<int, int>> OFFSETS = offsetsWithin(2);
    const Civ2WholeMap::TileGrid grid = shape.grid();
    std::vector<std::int64_t> scores(shape.tileCount(), 0);
    auto surface = [&](std::size_t index) { return isLand[index] ? heights[index] : seaLevel; };
    for (std::size_t index = 0; index < scores.size(); ++index) {
        if (!isLand[index])
            continue;
        const int x = shape.xOf(index);
        const int y = shape.rowOf(index);
        std::int64_t lowest = heights[index];
        std::int64_t highest = heights[index];
        std::int64_t sum = 0;
        std::int64_t count = 0;
        for (const auto& [dx, dy] : OFFSETS) {
            int nx = x + dx;
            if (shape.round)
                nx = (nx % shape.width + shape.width) % shape.width;
            if (!grid.contains(nx, y + dy))
                continue;
            const std::int64_t h = surface(shape.indexOf(nx, y + dy));
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
            sum += h;
            ++count;
        }
        const std::int64_t mean = count > 0 ? sum / count : heights[index];
        scores[index] = (highest - lowest) / 2 + std::max<std::int64_t>(0, heights[index] - mean);
    }
    return scores;
}

// Jitter from a low-frequency noise field, from -range to range.
std::vector<int> jitter(const MapShape& shape, std::uint64_t seed, int range)
{
    const HeightField noise = fractalHeights(shape, FractalSettings{mixBits(seed), 0});
    std::vector<int> values(shape.tileCount());
    for (std::size_t index = 0; index < values.size(); ++index)
        values[index] = (noise.values[index] - MAX_HEIGHT / 2) * range / (MAX_HEIGHT / 2);
    return values;
}

enum class Relief : int { FLAT, HILLS, MOUNTAINS };

struct Climate {
    std::vector<int> temperature; // degrees
    std::vector<int> wetness;     // 0 (dry) to about 1400 (soaked)
};

// Degrees at sea level, a yearly mean: warm through the tropics, falling
// fastest in the mid-latitudes, -22 at the poles; straight between the
// table's steps of ten degrees.
int seaLevelTemperature(int latitudeTenths)
{
    static const int BY_TEN_DEGREES[10] = {28, 27, 24, 19, 13, 6, -1, -8, -15, -22};
    const int tenths = std::min(899, std::abs(latitudeTenths));
    const int step = tenths / 100;
    const int within = tenths % 100;
    return BY_TEN_DEGREES[step] + (BY_TEN_DEGREES[step + 1] - BY_TEN_DEGREES[step]) * within / 100;
}

// Air that crosses land loses moisture, more over hills and most over
// mountains (the rain shadow behind them); over water it takes it up again.
int carriedMoisture(int moisture, bool land, Relief relief)
{
    if (!land)
        return std::min(1000, moisture + 300);
    static const int LOSS_PERCENT[3] = {7, 18, 45};
    return moisture * (100 - LOSS_PERCENT[static_cast<int>(relief)]) / 100;
}

// Rain by latitude: the wet equator, the dry subtropics, the wetter
// mid-latitudes, the dry poles.
int latitudeWetness(int latitudeTenths)
{
    const int degrees = std::abs(latitudeTenths) / 10;
    if (degrees < 10)
        return 250;
    if (degrees < 18)
        return 80;
    if (degrees < 35)
        return -560; // the subtropical highs: dry whatever the wind carries
    if (degrees < 60)
        return 60;
    return -100;
}

// Sweeps each row with its prevailing wind: easterlies in the tropics and
// near the poles, westerlies in the mid-latitudes; on a round map the sweep
// starts on a water tile so that air reaching land has crossed the sea.
std::vector<int> windWetness(const MapShape& shape, const ClimateSettings& settings, const std::vector<bool>& isLand,
                             const std::vector<Relief>& relief)
{
    std::vector<int> wetness(shape.tileCount(), 0);
    const int perRow = shape.tilesPerRow();
    for (int y = 0; y < shape.height; ++y) {
        const int degrees = std::abs(rowLatitudeTenths(shape, settings, y)) / 10;
        const bool fromWest = degrees >= 30 && degrees < 60;
        auto tileAt = [&](int step) {
            const int column = fromWest ? step : perRow - 1 - step;
            return static_cast<std::size_t>(y) * perRow + static_cast<std::size_t>(column);
        };
        int start = 0;
        int moisture = 700;
        if (shape.round) {
            for (int step = 0; step < perRow; ++step)
                if (!isLand[tileAt(step)]) {
                    start = step;
                    break;
                }
        }
        const int steps = shape.round ? perRow : perRow - start;
        for (int walked = 0; walked < steps; ++walked) {
            const std::size_t index = tileAt((start + walked) % perRow);
            wetness[index] = moisture;
            moisture = carriedMoisture(moisture, isLand[index], relief[index]);
        }
    }
    return wetness;
}

// Throws "NAME does not match the map size." unless data is empty or one
// value per tile of shape.
void requireDataFits(const HeightField& data, const MapShape& shape, const char* name)
{
    if (!data.values.empty() && (data.values.size() != shape.tileCount() || data.shape.width != shape.width ||
                                 data.shape.height != shape.height))
        throw std::runtime_error(std::string(name) + " does not match the map size.");
}

// The moisture and warmth a designer gave in place of the model's.
void replaceByData(const ClimateSettings& settings, Climate& climate)
{
    auto replace = [](const HeightField& data, int low, int high, std::vector<int>& model) {
        for (std::size_t index = 0; index < data.values.size(); ++index) {
            const std::int32_t value = data.values[index];
            if (value >= 0)
                model[index] = low + static_cast<int>(static_cast<std::int64_t>(std::min(value, MAX_HEIGHT)) *
                                                      (high - low) / MAX_HEIGHT);
        }
    };
    replace(settings.moisture, 0, MOISTURE_WETNESS, climate.wetness);
    replace(settings.warmth, WARMTH_COLDEST, WARMTH_HOTTEST, climate.temperature);
}

Climate climateOf(const MapShape& shape, const ClimateSettings& settings, const std::vector<std::int32_t>& heights,
                  const std::vector<bool>& isLand, std::int32_t seaLevel, const std::vector<Relief>& relief,
                  const std::vector<int>& waterDistance)
{
    Climate climate;
    const std::vector<int> wind = windWetness(shape, settings, isLand, relief);
    const std::vector<int> wetJitter = jitter(shape, settings.seed * 3 + 1, 260);
    const std::vector<int> warmJitter = jitter(shape, settings.seed * 5 + 2, 4);
    const int aboveSea = std::max(1, MAX_HEIGHT - seaLevel);
    climate.temperature.resize(shape.tileCount());
    climate.wetness.resize(shape.tileCount());
    for (std::size_t index = 0; index < heights.size(); ++index) {
        const int latitude = rowLatitudeTenths(shape, settings, shape.rowOf(index));
        const int altitude = isLand[index] ? std::max(0, heights[index] - seaLevel) : 0;
        const int seaMildness = waterDistance[index] <= 2 ? 2 : 0;
        climate.temperature[index] = seaLevelTemperature(latitude) + 5 * (settings.temperature - 1) -
                                     static_cast<int>(14LL * altitude / aboveSea) + seaMildness + warmJitter[index];
        const int nearSea = std::max(0, 900 - 110 * waterDistance[index]);
        climate.wetness[index] = std::max(0, (3 * wind[index] + nearSea) / 4 + latitudeWetness(latitude) +
                                                 180 * (settings.climate - 1) + wetJitter[index]);
    }
    replaceByData(settings, climate);
    return climate;
}

// Degrees below which land is ice, and below which it is tundra.
constexpr int GLACIER_BELOW = -15;
constexpr int TUNDRA_BELOW = -3;

// Terrain by wetness within a band of temperature: the first step whose
// bound the wetness lies below, else the wettest terrain.
struct WetnessStep {
    int below;
    Civ2TerrainType terrain;
};

template <std::size_t N>
Civ2TerrainType byWetness(const WetnessStep (&steps)[N], int wetness, Civ2TerrainType wettest)
{
    for (const WetnessStep& step : steps)
        if (wetness < step.below)
            return step.terrain;
    return wettest;
}

// The terrain of a flat land tile by its temperature and wetness; lowland
// (near the sea's surface) soaks into swamp where it is wettest.
Civ2TerrainType flatTerrain(int temperature, int wetness, bool lowland)
{
    // Little evaporates in the cold: the taiga needs less rain than a forest further south.
    static const WetnessStep COOL[] = {{120, TUNDRA}, {330, PLAINS}};
    static const WetnessStep TEMPERATE[] = {{220, DESERT}, {460, PLAINS}, {760, GRASSLAND}, {1000, FOREST}};
    static const WetnessStep HOT[] = {{300, DESERT}, {500, PLAINS}, {720, GRASSLAND}, {880, FOREST}, {1150, JUNGLE}};
    if (temperature < GLACIER_BELOW)
        return GLACIER;
    if (temperature < TUNDRA_BELOW)
        return TUNDRA;
    if (temperature < 8)
        return byWetness(COOL, wetness, FOREST);
    if (temperature < 21)
        return byWetness(TEMPERATE, wetness, lowland ? SWAMP : FOREST);
    return byWetness(HOT, wetness, lowland ? SWAMP : JUNGLE);
}

Civ2TerrainType landTerrain(Relief relief, int temperature, int wetness, bool lowland)
{
    if (relief == Relief::MOUNTAINS)
        return MOUNTAINS;
    if (temperature < GLACIER_BELOW)
        return GLACIER;
    if (relief == Relief::HILLS)
        return HILLS;
    return flatTerrain(temperature, wetness, lowland);
}

// Marks the share (in tenths of a percent) of land tiles ranked highest by
// score as relief, beginning at rank from the top; returns the rank after.
std::size_t markTopRanked(const std::vector<std::size_t>& ranked, std::size_t fromTop, long tenthsOfPercent,
                          Relief relief, std::vector<Relief>& marks)
{
    const std::size_t wanted = ranked.size() * static_cast<std::size_t>(tenthsOfPercent) / 1000;
    std::size_t rank = fromTop;
    for (; rank < std::min(ranked.size(), fromTop + wanted); ++rank)
        marks[ranked[ranked.size() - 1 - rank]] = relief;
    return rank;
}

std::vector<Relief> reliefOf(const MapShape& shape, const std::vector<std::int32_t>& heights,
                             const std::vector<bool>& isLand, std::int32_t seaLevel, int age)
{
    static const long MOUNTAIN_TENTHS[3] = {70, 50, 30};
    static const long HILL_TENTHS[3] = {120, 100, 80};
    const int ageRow = std::clamp(age, 0, 2);
    const std::vector<std::int64_t> scores = reliefScores(shape, heights, isLand, seaLevel);
    const std::vector<std::size_t> ranked = tilesRanked(
        shape, [&isLand](std::size_t index) { return isLand[index]; },
        [&scores](std::size_t index) { return scores[index]; });
    std::vector<Relief> relief(shape.tileCount(), Relief::FLAT);
    const std::size_t afterMountains = markTopRanked(ranked, 0, MOUNTAIN_TENTHS[ageRow], Relief::MOUNTAINS, relief);
    markTopRanked(ranked, afterMountains, HILL_TENTHS[ageRow], Relief::HILLS, relief);
    return relief;
}

// Glacier on the first and last rows where the band of latitudes reaches
// the pole, as the game's own worlds have them.
void coverPolarRows(TerrainGrid& grid, const ClimateSettings& settings)
{
    const int poleTenths = 895;
    const MapShape& shape = grid.shape;
    auto cover = [&](int y) {
        for (int x = y % 2; x < shape.width; x += 2) {
            grid.terrain[shape.indexOf(x, y)] = GLACIER;
            grid.downstream[shape.indexOf(x, y)] = NO_TILE;
        }
    };
    if (std::abs(rowLatitudeTenths(shape, settings, 0)) >= poleTenths - 900 / shape.height)
        cover(0);
    if (std::abs(rowLatitudeTenths(shape, settings, shape.height - 1)) >= poleTenths - 900 / shape.height)
        cover(shape.height - 1);
}

} // namespace

TerrainGrid terrainFromHeights(const HeightField& heights, const std::vector<bool>& isLand, std::int32_t seaLevel,
                               const ClimateSettings& settings)
{
    const MapShape& shape = heights.shape;
    if (isLand.size() != heights.values.size())
        throw std::runtime_error("Land mask does not match the heights.");
    requireDataFits(settings.moisture, shape, "Moisture");
    requireDataFits(settings.warmth, shape, "Warmth");
    TerrainGrid grid = oceanGrid(shape);
    drainInwards(grid, heights.values, isLand);
    const std::vector<int> waterDistance = distanceToWater(shape, isLand);
    const std::vector<Relief> relief = reliefOf(shape, grid.drainageHeight, isLand, seaLevel, settings.age);
    const Climate climate = climateOf(shape, settings, grid.drainageHeight, isLand, seaLevel, relief, waterDistance);
    const std::int32_t lowlandRise = std::max(1, (MAX_HEIGHT - seaLevel) / 12);
    std::vector<std::int32_t> rain(shape.tileCount(), 0);
    for (std::size_t index = 0; index < grid.terrain.size(); ++index) {
        if (!isLand[index]) {
            grid.downstream[index] = NO_TILE;
            continue;
        }
        const bool lowland = grid.drainageHeight[index] - seaLevel < lowlandRise && waterDistance[index] <= 3;
        grid.terrain[index] = static_cast<std::uint8_t>(
            landTerrain(relief[index], climate.temperature[index], climate.wetness[index], lowland));
        // Higher ground catches more of the rain that feeds springs.
        rain[index] = 1 + climate.wetness[index] + (relief[index] == Relief::FLAT ? 0 : 300);
    }
    if (settings.polarRows)
        coverPolarRows(grid, settings);
    placeRivers(grid, rain, settings.riverPercent);
    return grid;
}

void placeRivers(TerrainGrid& grid, const std::vector<std::int32_t>& rain, int riverPercent)
{
    const MapShape& shape = grid.shape;
    auto drains = [&grid](std::size_t index) {
        return !isOceanCode(grid.terrain[index]) && grid.downstream[index] != NO_TILE;
    };
    // Whether a tile's drainage ends in water rather than on land that
    // drains nowhere: only those tiles can hold a river.
    std::vector<bool> reachesWater(shape.tileCount(), false);
    // Upstream tiles come after their downstream ones in drainage height
    // order, ties by distance along the drainage: accumulate from the top.
    std::vector<std::int64_t> flow(shape.tileCount(), 0);
    std::vector<int> depth(shape.tileCount(), -1);
    auto depthOf = [&](std::size_t start) {
        std::vector<std::size_t> path;
        std::size_t index = start;
        while (depth[index] < 0 && drains(index)) {
            path.push_back(index);
            index = static_cast<std::size_t>(grid.downstream[index]);
        }
        if (depth[index] < 0) {
            depth[index] = 0;
            reachesWater[index] = isOceanCode(grid.terrain[index]);
        }
        int known = depth[index];
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            depth[*it] = ++known;
            reachesWater[*it] = reachesWater[index];
        }
    };
    for (std::size_t index = 0; index < flow.size(); ++index)
        depthOf(index);
    const std::vector<std::size_t> upstreamFirst = tilesRanked(
        shape, [](std::size_t) { return true; }, [&depth](std::size_t index) { return -depth[index]; });
    for (std::size_t index : upstreamFirst) {
        if (!drains(index))
            continue;
        flow[index] += rain[index];
        flow[static_cast<std::size_t>(grid.downstream[index])] += flow[index];
    }
    const std::vector<std::size_t> byFlow = tilesRanked(
        shape, [&](std::size_t index) { return drains(index) && reachesWater[index]; },
        [&flow](std::size_t index) { return flow[index]; });
    const std::size_t wanted = byFlow.size() * static_cast<std::size_t>(std::clamp(riverPercent, 0, 100)) / 100;
    for (std::size_t rank = byFlow.size() - wanted; rank < byFlow.size(); ++rank)
        grid.river[byFlow[rank]] = true;
}

} // namespace MapMaking
