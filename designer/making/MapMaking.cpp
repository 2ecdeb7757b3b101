/*
 * Builds a new map-only game file from heights or from a terrain grid. makeFromSeed draws fractal
 * heights and passes them to makeFromHeights. makeFromHeights picks the land by a fixed sea level,
 * a share of the tiles or a share of the surface, builds terrain from it and passes that to
 * makeFromTerrain. makeFromTerrain checks the settings and sizes, creates the file and stores the
 * terrain, trims the bodies to what the game can number, and sets the resource seed. It then has
 * the fertility and body counters written, analyses the map and places the start positions. Each
 * step reads what the step before it wrote into the same map and game.
 */
#include "MapMaking.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "civ2analysis.h"
#include "civ2gamefert.h"

namespace MapMaking {

int landPercentForMass(int landMass)
{
    // Out-of-range masses are clamped rather than refused: 5 gives 42 and -1 gives 20.
    static const int PERCENT[3] = {20, 30, 42};
    return PERCENT[std::clamp(landMass, 0, 2)];
}

void seedWorld(std::uint64_t seed, FractalSettings& fractal, MakeSettings& settings)
{
    fractal.seed = seed;
    settings.climate.seed = seed;
    // Only the low 16 bits survive, so seed 0x12345 gives resource seed 0x2345.
    settings.resourceSeed = static_cast<unsigned short>(seed & 0xFFFF);
}

void requireMakeableSettings(const MakeSettings& settings)
{
    // Each check throws at the first failure, so only one message is reported even when several
    // settings are out of range.
    requireMakeableShape(settings.shape);
    auto require = [](bool holds, const char* message) {
        if (!holds)
            throw std::runtime_error(message);
    };
    require(settings.landPercent >= 0 && settings.landPercent <= 100, "Land share must be 0 to 100 percent.");
    // Only the upper bound is checked here, because a negative sea level is how makeFromHeights is
    // told to choose the level from the land share.
    require(settings.seaLevel <= MAX_HEIGHT, "Sea level must be 0 to 65535.");
    const ClimateSettings& climate = settings.climate;
    require(climate.northLatitude <= 90 && climate.southLatitude >= -90 &&
                climate.northLatitude > climate.southLatitude,
            "Latitudes must run from north to south within 90 degrees.");
    require(climate.riverPercent >= 0 && climate.riverPercent <= 100, "River share must be 0 to 100 percent.");
    require(settings.civs >= 0 && settings.civs <= START_SLOTS, "Civilisations must be 0 to 21.");
    require(settings.maxBodies >= 0 && settings.maxBodies <= Civ2GameBodies::LAST_OWN_NUMBER,
            "Maximum bodies must be 0 to 62.");
}

namespace {

// A new map-only file of shape in game; a flat map's header says so, which
// createMP (always round) cannot, so the new file goes through the
// library's writer and reader once with its flat-earth field set.
Civ2Map& createMapOnly(Civ2SavedGame& game, const MapShape& shape)
{
    game.createMP(shape.width, shape.height);
    if (!shape.round) {
        std::stringstream bytes;
        game.saveTo(bytes, "made.mp");
        std::string file = bytes.str();
        const std::size_t flatEarthField = 6; // after width, height and area, two bytes each
        file[flatEarthField] = 1;
        file[flatEarthField + 1] = 0;
        std::istringstream in(file);
        game.loadFrom(in, "made.mp");
    }
    // The map is fetched only after the possible reload, so the reference points at the map the
    // reloaded file holds.
    return *game.getMap(0);
}

void storeTerrain(Civ2Map& map, const TerrainGrid& terrain)
{
    const MapShape& shape = terrain.shape;
    for (std::size_t index = 0; index < terrain.terrain.size(); ++index) {
        const int x = shape.xOf(index);
        const int y = shape.rowOf(index);
        map.setTerrainType(x, y, static_cast<Civ2TerrainType>(terrain.terrain[index]));
        map.setRiver(x, y, terrain.river[index]);
        map.setResourceHidden(x, y, false);
    }
}

// The bodies the game numbers on its own (small lakes share a number by
// design), smallest first, land apart from water.
std::vector<const Civ2GameBodies::Body*> countedBodies(const Civ2GameBodies::Numbering& numbering, bool water)
{
    std::vector<const Civ2GameBodies::Body*> counted;
    for (const Civ2GameBodies::Body& body : numbering.bodies())
        if (body.water == water && body.kind != Civ2GameBodies::BodyKind::SMALL_LAKE)
            counted.push_back(&body);
    // A stable sort, so bodies of equal size keep their numbering order and the same map always
    // loses the same ones; the pointers stay valid only while numbering lives.
    std::stable_sort(counted.begin(), counted.end(),
                     [](const Civ2GameBodies::Body* a, const Civ2GameBodies::Body* b) { return a->tiles < b->tiles; });
    return counted;
}

// Sinks the smallest islands (or fills the smallest lakes) until at most
// keep bodies of that kind are left; returns whether any changed.
bool removeSmallest(Civ2Map& map, TerrainGrid& terrain, const Civ2GameBodies::Numbering& numbering, bool water,
                    std::size_t keep, std::vector<RemovedBody>& removed)
{
    const std::vector<const Civ2GameBodies::Body*> counted = countedBodies(numbering, water);
    if (counted.size() <= keep)
        return false;
    std::vector<bool> doomed(numbering.bodies().size(), false);
    // Removes the counted.size() - keep smallest bodies: with 70 islands and keep 62, the 8
    // smallest sink.
    for (std::size_t rank = 0; rank < counted.size() - keep; ++rank) {
        const Civ2GameBodies::Body& body = *counted[rank];
        // The pointer's offset into bodies() is the body's index, which is what doomed is indexed
        // by.
        doomed[static_cast<std::size_t>(&body - numbering.bodies().data())] = true;
        removed.push_back({body.water, body.firstX, body.firstY, body.tiles});
    }
    const MapShape& shape = terrain.shape;
    for (std::size_t index = 0; index < terrain.terrain.size(); ++index) {
        const int x = shape.xOf(index);
        const int y = shape.rowOf(index);
        // A drawn map's numbering puts every tile in a body.
        const Civ2GameBodies::Body* body = numbering.bodyAt(x, y);
        if (!doomed[static_cast<std::size_t>(body - numbering.bodies().data())])
            continue;
        // Filling a lake makes plains and sinking an island makes ocean; the river is cleared
        // either way. Both the grid and the map are kept in step, because later counts read the
        // grid's rivers.
        const Civ2TerrainType becomes = water ? PLAINS : OCEAN;
        terrain.terrain[index] = static_cast<std::uint8_t>(becomes);
        terrain.river[index] = false;
        map.setTerrainType(x, y, becomes);
        map.setRiver(x, y, false);
    }
    return true;
}

// Keeps the bodies within what the game numbers: first by the count of
// bodies, then one fewer at a time while bodies open at once during the
// game's pass would still run out of numbers.
void limitBodies(Civ2Map& map, TerrainGrid& terrain, int maxBodies, std::vector<RemovedBody>& removed)
{
    // A maxBodies of 0 means no limit, so the map is left as stored.
    if (maxBodies == 0)
        return;
    std::size_t keepLand = static_cast<std::size_t>(maxBodies);
    std::size_t keepWater = static_cast<std::size_t>(maxBodies);
    for (;;) {
        // Rebuilt on every pass, because the previous pass changed tiles and the old numbering no
        // longer matches the map.
        const Civ2GameBodies::Numbering numbering(map);
        // Both kinds are trimmed on every round, so neither call may be skipped.
        const bool landChanged = removeSmallest(map, terrain, numbering, false, keepLand, removed);
        const bool waterChanged = removeSmallest(map, terrain, numbering, true, keepWater, removed);
        const bool changed = landChanged || waterChanged;
        if (changed)
            continue;
        const Civ2GameBodies::BodyCounts counts = numbering.counts();
        if (!counts.sharesNumber())
            return;
        // The count still runs out of numbers, so the keep is lowered to one below what is present
        // now: with keepLand 62 and 40 islands, it becomes 39. The loop ends only on a pass that
        // changes nothing and shares no number.
        if (counts.sharedLand.bodies > 0)
            keepLand = std::min(keepLand, countedBodies(numbering, false).size()) - 1;
        if (counts.sharedWater.bodies > 0)
            keepWater = std::min(keepWater, countedBodies(numbering, true).size()) - 1;
    }
}

// Steps between two tiles: a step moves one game x and one row, or two of either.
long tileDistance(const MapShape& shape, int x1, int y1, int x2, int y2)
{
    // dx counts game columns, and on a round map it is measured the short way across the seam:
    // width 80 with x 2 and 78 gives 4. Adding a row difference of 2 gives (4 + 2) / 2 = 3 steps.
    long dx = std::labs(static_cast<long>(x1) - x2);
    if (shape.round)
        dx = std::min(dx, shape.width - dx);
    return (dx + std::labs(static_cast<long>(y1) - y2)) / 2;
}

// Sites above 7 ranked by their fertility and that of their neighbours.
std::vector<std::size_t> rankedSites(const Civ2Map& map, const MapShape& shape)
{
    return tilesRanked(
        shape,
        [&](std::size_t index) {
            return map.getFertility(shape.xOf(index), shape.rowOf(index)) > Civ2Map::HIGHEST_NON_SITE_FERTILITY;
        },
        [&](std::size_t index) {
            const int x = shape.xOf(index);
            const int y = shape.rowOf(index);
            // The own tile weighs 4 and each tile that forEachTileWithin visits within 2 adds its
            // own fertility. The total is returned negated, so a larger total gives a smaller key.
            std::int64_t value = 4 * map.getFertility(x, y);
            Civ2WholeMap::forEachTileWithin(map, x, y, 2, [&](int nx, int ny, int) { value += map.getFertility(nx, ny); });
            return -value;
        });
}

void placeStarts(Civ2SavedGame& game, const Civ2Map& map, const MapShape& shape, const MakeSettings& settings,
                 long landTiles, MakeReport& report)
{
    Civ2SavedGame::StartPositions positions;
    // Slots that get no site keep 0xFFFF in both coordinates.
    std::fill(std::begin(positions.x), std::end(positions.x), 0xFFFF);
    std::fill(std::begin(positions.y), std::end(positions.y), 0xFFFF);
    const std::vector<std::size_t> sites = rankedSites(map, shape);
    long distance = settings.startDistance;
    if (distance <= 0) {
        // With no distance given, side becomes the largest square side whose area per civ fits the
        // land, and two thirds of it is used. For example, 2000 land tiles and 7 civs: 16*16*7 =
        // 1792 fits and 17*17*7 = 2023 does not, so the distance is max(2, 10) = 10.
        long side = 1;
        while ((side + 1) * (side + 1) * std::max(1, settings.civs) <= landTiles)
            ++side;
        distance = std::max(2L, side * 2 / 3);
    }
    std::vector<std::size_t> chosen;
    // The sites are taken greedily in rank order. While fewer than civs fit, a chosen distance
    // shrinks by a quarter (10, 7, 5, 3, 2, 1) and then stops at 0, while a given distance is
    // tried once. The last attempt's starts are kept even when short.
    for (; distance >= 1; distance = settings.startDistance > 0 ? 0 : distance * 3 / 4) {
        chosen.clear();
        for (std::size_t site : sites) {
            if (chosen.size() == static_cast<std::size_t>(settings.civs))
                break;
            const bool apart = std::all_of(chosen.begin(), chosen.end(), [&](std::size_t other) {
                return tileDistance(shape, shape.xOf(site), shape.rowOf(site), shape.xOf(other), shape.rowOf(other)) >=
                       distance;
            });
            if (apart)
                chosen.push_back(site);
        }
        // Set on every attempt, so the report holds the distance of the attempt whose starts are
        // kept.
        report.startDistance = static_cast<int>(distance);
        if (chosen.size() == static_cast<std::size_t>(settings.civs))
            break;
    }
    for (std::size_t slot = 0; slot < chosen.size(); ++slot) {
        positions.x[slot] = static_cast<unsigned short>(shape.xOf(chosen[slot]));
        positions.y[slot] = static_cast<unsigned short>(shape.rowOf(chosen[slot]));
    }
    game.setCivStart(positions);
    report.startsWanted = settings.civs;
    report.startsPlaced = static_cast<int>(chosen.size());
}

// The share of the surface that isLand covers, in tenths of a percent.
int surfaceLandTenths(const MapShape& shape, const ClimateSettings& climate, const std::vector<bool>& isLand)
{
    const std::vector<std::int64_t> weights = rowSurfaceWeights(shape, climate);
    std::int64_t surface = 0;
    std::int64_t land = 0;
    for (std::size_t index = 0; index < isLand.size(); ++index) {
        const std::int64_t weight = weights[static_cast<std::size_t>(shape.rowOf(index))];
        surface += weight;
        land += isLand[index] ? weight : 0;
    }
    // Rounded to the nearest tenth: land 300 out of surface 1000 gives 300, that is 30.0 percent.
    // The max keeps an empty map from dividing by zero.
    return static_cast<int>((land * 1000 + surface / 2) / std::max<std::int64_t>(1, surface));
}

} // namespace

MakeReport makeFromTerrain(const TerrainGrid& terrain, const MakeSettings& settings, Civ2SavedGame& game)
{
    requireMakeableSettings(settings);
    const MapShape& shape = settings.shape;
    if (terrain.shape.width != shape.width || terrain.shape.height != shape.height ||
        terrain.terrain.size() != shape.tileCount() || terrain.river.size() != shape.tileCount())
        throw std::runtime_error("Terrain does not match the map size.");
    // Only width and height were compared, so the copy takes the rest of the shape, such as
    // whether it is round, from the settings.
    TerrainGrid made = terrain;
    made.shape = shape;
    Civ2Map& map = createMapOnly(game, shape);
    storeTerrain(map, made);
    MakeReport report;
    // The bodies are trimmed before the counters are written, so the fertility, body counters and
    // analysis all see the final terrain.
    limitBodies(map, made, settings.maxBodies, report.removedBodies);
    game.setSeed(settings.resourceSeed);
    map.setSeed(settings.resourceSeed);
    // Fertility must be rated before placeStarts, whose site ranking reads it.
    Civ2GameFertility::rateMap(map);
    Civ2GameBodies::rewriteCounters(map);

    const Civ2Analysis::MapAnalysis analysis = Civ2Analysis::analyseMap(map);
    report.tiles = analysis.tiles;
    report.landTiles = analysis.landTiles;
    std::copy_n(analysis.tilesByTerrain.begin(), report.tilesByTerrain.size(), report.tilesByTerrain.begin());
    // Counted from the trimmed grid, whose sunk and filled bodies lost their rivers.
    report.riverTiles = static_cast<long>(std::count(made.river.begin(), made.river.end(), true));
    report.bodies = Civ2GameBodies::Numbering(map).counts();
    placeStarts(game, map, shape, settings, report.landTiles, report);
    return report;
}

MakeReport makeFromHeights(const HeightField& heights, const MakeSettings& settings, Civ2SavedGame& game)
{
    requireMakeableSettings(settings);
    if (heights.shape.width != settings.shape.width || heights.shape.height != settings.shape.height ||
        heights.values.size() != settings.shape.tileCount())
        throw std::runtime_error("Heights do not match the map size.");
    HeightField shaped = heights;
    shaped.shape = settings.shape;
    std::vector<bool> isLand;
    std::int32_t seaLevel = settings.seaLevel;
    // With a fixed level, land is every tile at or above it. NO_DATA tiles (-1) are then always
    // sea, since the level is at least 0.
    if (seaLevel >= 0) {
        isLand.resize(shaped.values.size());
        for (std::size_t index = 0; index < isLand.size(); ++index)
            isLand[index] = shaped.values[index] >= seaLevel;
    } else if (settings.landShareOfSurface) {
        seaLevel = seaLevelForSurface(shaped, rowSurfaceWeights(settings.shape, settings.climate), settings.landPercent,
                                      isLand);
    } else {
        // Truncated: 4000 tiles at 30 percent gives 1200 land tiles.
        const long landTiles = static_cast<long>(shaped.values.size()) * settings.landPercent / 100;
        seaLevel = seaLevelForLand(shaped, landTiles, isLand);
    }
    // The chosen level may be MAX_HEIGHT + 1 when there is no land; the terrain step gets it
    // clamped, while the report keeps the unclamped value.
    const TerrainGrid terrain = terrainFromHeights(shaped, isLand, std::min(seaLevel, MAX_HEIGHT), settings.climate);
    MakeReport report = makeFromTerrain(terrain, settings, game);
    report.seaLevel = seaLevel;
    if (settings.seaLevel < 0 && settings.landShareOfSurface)
        report.surfaceLandTenths = surfaceLandTenths(settings.shape, settings.climate, isLand);
    return report;
}

MakeReport makeFromSeed(const FractalSettings& fractal, const MakeSettings& settings, Civ2SavedGame& game)
{
    // Checked before the fractal is drawn, so bad settings fail without that work.
    requireMakeableSettings(settings);
    MakeSettings byTiles = settings;
    byTiles.landShareOfSurface = false;
    return makeFromHeights(fractalHeights(settings.shape, fractal), byTiles, game);
}

} // namespace MapMaking
