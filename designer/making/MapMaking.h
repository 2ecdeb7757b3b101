// Map making: a new map-only file from heights (a heightmap or a seeded
// fractal) or from a picture's terrain, valid for the game at once: the
// fertility and body counters the game stores, at most the bodies it can
// number, start positions on the best sites, and the special resources its
// seed places. Integer arithmetic throughout: the same input gives the same
// bytes everywhere.
#ifndef DESIGNER_MAPMAKING_H
#define DESIGNER_MAPMAKING_H

#include <array>
#include <cstdint>
#include <vector>

#include "MapHeights.h"
#include "MapPicture.h"
#include "MapTerrain.h"
#include "civ2gamebodies.h"
#include "civ2sav.h"

namespace MapMaking {

// The start positions a map-only file holds.
constexpr int START_SLOTS = 21;

// What a made map must be, beyond its terrain.
struct MakeSettings {
    MapShape shape;
    // The share of tiles above the sea, 0 to 100; a seaLevel of 0 or more
    // (0 to MAX_HEIGHT) is used instead when given.
    int landPercent = 30;
    std::int32_t seaLevel = -1;
    ClimateSettings climate;
    // When the game would number more bodies of land or of water than this
    // (small lakes aside), the smallest islands sink and the smallest lakes
    // fill until it would not; 0 leaves the bodies as they come.
    int maxBodies = Civ2GameBodies::LAST_OWN_NUMBER;
    int civs = 7;            // start positions wanted, 0 to START_SLOTS
    int startDistance = 0;   // the least distance between them; 0 chooses by the land's size
    unsigned short resourceSeed = 1; // the map's seed, which places special resources
    // Whether landPercent is a share of the globe's surface that the map's
    // band of latitudes shows, rows weighing the cosine of their latitude
    // (rowSurfaceWeights), as a heightmap of a globe needs: its polar rows
    // stretch a little land over many tiles. Else a share of the tiles.
    // makeFromSeed always counts tiles.
    bool landShareOfSurface = true;
};

// An island sunk or a lake filled to keep within maxBodies.
struct RemovedBody {
    bool water = false;
    int firstX = 0; // its first tile, row by row from the top
    int firstY = 0;
    long tiles = 0;
};

// What a made map holds, for a command or the page to report.
struct MakeReport {
    long tiles = 0;
    long landTiles = 0;
    long riverTiles = 0;
    std::array<long, Civ2TerrainRules::NUM_TERRAIN_TYPES> tilesByTerrain{};
    std::int32_t seaLevel = -1; // -1 when the terrain came from a picture
    // The share of the surface above the sea, in tenths of a percent, when
    // the sea level was chosen by it (landShareOfSurface); else -1.
    int surfaceLandTenths = -1;
    Civ2GameBodies::BodyCounts bodies;
    std::vector<RemovedBody> removedBodies;
    int startsWanted = 0;
    int startsPlaced = 0;
    int startDistance = 0; // the least distance the starts keep
    long unmatchedPixels = 0;
    std::vector<UnmatchedColour> unmatchedColours;
};

// The land share of the world setup's land mass: 0 small, 1 normal, 2 large.
int landPercentForMass(int landMass);

// Gives a random world the seeds that follow from its seed: the fractal's,
// the climate's jitter, and the resource seed (seed's low 16 bits), which
// a caller may set otherwise afterwards. Never fails.
void seedWorld(std::uint64_t seed, FractalSettings& fractal, MakeSettings& settings);

// Throws std::runtime_error for settings that cannot be made: the shape
// (as requireMakeableShape), "Land share must be 0 to 100 percent.", "Sea
// level must be 0 to 65535.", "Latitudes must run from north to south within
// 90 degrees.", "River share must be 0 to 100 percent.", "Civilisations must
// be 0 to 21.", "Maximum bodies must be 0 to 62." Changes nothing.
void requireMakeableSettings(const MakeSettings& settings);

// Makes game a new map-only file (Civ2SavedGame::createMP) of settings'
// shape whose terrain comes from heights: sea level, terrain, rivers, then
// as makeFromTerrain. Throws as requireMakeableSettings, as
// terrainFromHeights, "Heights do not match the map size.", or the
// library's failures ("Insufficient memory."); game is then left partly
// made, fit only to be made again.
MakeReport makeFromHeights(const HeightField& heights, const MakeSettings& settings, Civ2SavedGame& game);

// makeFromHeights with heights from fractalHeights(shape, fractal), its
// land share counted in tiles.
MakeReport makeFromSeed(const FractalSettings& fractal, const MakeSettings& settings, Civ2SavedGame& game);

// Makes game a new map-only file of terrain: keeps within maxBodies, sets
// the resource seed, stores the game's fertility and body counters, and
// places the start positions. Fails as makeFromHeights, or "Terrain does not
// match the map size."
MakeReport makeFromTerrain(const TerrainGrid& terrain, const MakeSettings& settings, Civ2SavedGame& game);

} // namespace MapMaking

#endif
