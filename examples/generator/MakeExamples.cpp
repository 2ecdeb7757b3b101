// make_examples: writes the example files shipped in examples/ into a
// directory, using the map library for everything it can do itself.
//
//   make_examples DIR
//
// The files are a small world as a map-only file, the same world after a
// city was founded, and that second world in a saved game of each edition.
// The output is the same, byte for byte, on every run.

#include <cctype>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "civ2gamebodies.h"
#include "civ2gamefert.h"
#include "civ2map.h"
#include "civ2sav.h"
#include "civ2wholemap.h"
#include "fixture_file.h"

namespace {

const int WIDTH = 40; // x dimension: 20 tiles a row
const int HEIGHT = 24;
const unsigned short WORLD_SEED = 4242;

// One character a tile, row by row; column c of row y is x = 2c + y % 2.
// Lower case: d desert, p plains, g grassland, f forest, h hills,
// m mountains, t tundra, a glacier, s swamp, j jungle, '.' ocean.
// Upper case: the same terrain with a river.
const char* const WORLD[HEIGHT] = {
    "aaaaaaaaaaaaaaaaaaaa",
    "aat...aa.....aatt.aa",
    "..tt..........ttt...",
    "..tfff......ffhtt...",
    "..pgffh....pggfmm...",
    ".ppgGgh....ggGghmm..",
    ".pggGgph..jpgGgfhh..",
    ".ppgGggp..jjpGgffp..",
    "..pdgGgp...jjGgppg..",
    "..ddgGgg...jsGgpp...",
    "..dddgGp....sGgpp...",
    "...ddhGh....sGgg....",
    "....hmGh..h..sGg....",
    "....mmGf..hf.sGp....",
    ".....fGf..fh..G.....",
    ".....fG.......G.....",
    "......G......jj.....",
    "..............jj....",
    "..............jjs...",
    "...............s....",
    "....................",
    "..tt.........tt.....",
    ".ttaat.....ttaat....",
    "aaaaaaaaaaaaaaaaaaaa",
};

// A second map for the multi-map saved games.
const char* const ISLANDS[HEIGHT] = {
    "....................",
    "...aa.........aaa...",
    "....................",
    "..gg.......ff.......",
    ".gGgp.....fhhf......",
    "..gpp......fmh...dd.",
    "...p........h...ddp.",
    "....................",
    ".......jj...........",
    "......jjsj......gg..",
    ".......js.......gGp.",
    ".........j.......pp.",
    "....................",
    "..ff.........hh.....",
    ".fhff.......hmmh....",
    "..hh.........hh.....",
    "....................",
    ".......ppg..........",
    "......pGgg...tt.....",
    ".......gp....ttt....",
    "....................",
    "..............aa....",
    "....aa..............",
    "....................",
};

struct TileImprovements {
    int x;
    int y;
    unsigned char bits;
};

const unsigned char ROAD = Improvements::ROAD_MASK;
const unsigned char IRRIGATION = Improvements::IRRIGATION_MASK;
const unsigned char MINE = Improvements::MINING_MASK;
const unsigned char FORTRESS = Improvements::FORTRESS_MASK;

const TileImprovements WORLD_IMPROVEMENTS[] = {
    {7, 7, ROAD},  {9, 7, ROAD},  {13, 7, ROAD}, {15, 7, ROAD},       {10, 6, IRRIGATION},
    {12, 8, IRRIGATION},          {10, 8, ROAD | IRRIGATION},         {12, 4, MINE},
    {14, 6, FORTRESS},            {29, 9, IRRIGATION}, {31, 9, ROAD}, {30, 8, ROAD | IRRIGATION},
};

// Where the second version of the world founds its city: grassland beside
// the western river.
const int CITY_X = 11;
const int CITY_Y = 7;

// The civilisation that owns the city in the saved games.
const Civ2Map::Civilization CITY_OWNER = Civ2Map::WHITE;

Civ2TerrainType terrainOf(char symbol)
{
    switch (std::tolower(static_cast<unsigned char>(symbol))) {
    case 'd': return DESERT;
    case 'p': return PLAINS;
    case 'g': return GRASSLAND;
    case 'f': return FOREST;
    case 'h': return HILLS;
    case 'm': return MOUNTAINS;
    case 't': return TUNDRA;
    case 'a': return GLACIER;
    case 's': return SWAMP;
    case 'j': return JUNGLE;
    case '.': return OCEAN;
    default: throw std::runtime_error(std::string("Unknown terrain symbol ") + symbol);
    }
}

// Paints terrain and rivers from a drawing; upside down, row y takes the
// drawing's row HEIGHT - 1 - y.
void paint(Civ2Map& map, const char* const drawing[HEIGHT], bool upsideDown)
{
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        const char symbol = drawing[upsideDown ? HEIGHT - 1 - y : y][x / 2];
        map.setTerrainType(x, y, terrainOf(symbol));
        map.setRiver(x, y, std::isupper(static_cast<unsigned char>(symbol)) != 0);
    });
}

void addImprovements(Civ2Map& map)
{
    for (const TileImprovements& tile : WORLD_IMPROVEMENTS)
        map.setImprovements(tile.x, tile.y, Improvements(tile.bits));
}

void foundCity(Civ2Map& map)
{
    Improvements cityTile = map.getImprovements(CITY_X, CITY_Y);
    cityTile.setCity(true);
    cityTile.setRoad(true);
    map.setImprovements(CITY_X, CITY_Y, cityTile);
}

// What a game in progress adds around its city: the owner sees the tiles
// within three steps (and the improvements on them) and owns those within
// two, which lie in the city's radius.
void markCityOwner(Civ2Map& map)
{
    for (Civ2Map::RingIterator walk(CITY_X, CITY_Y, map); walk.getDistance() <= 3; ++walk) {
        const int x = walk.getX();
        const int y = walk.getY();
        WhichCivs seenBy = map.getVisibility(x, y);
        seenBy.setWhite(true);
        map.setVisibility(x, y, seenBy);
        map.setCivView(x, y, CITY_OWNER, map.getImprovements(x, y));
        if (walk.getDistance() <= 2) {
            map.setOwnership(x, y, CITY_OWNER);
            map.setCityRadius(x, y, CITY_OWNER);
        }
    }
}

// Stores what the game stores: its rating depends on the map's seed (which
// places the special resources), so the seed comes first.
void rate(Civ2Map& map, unsigned short seed)
{
    map.setSeed(seed);
    Civ2GameFertility::rateMap(map);
}

void makeWorld(Civ2Map& map, bool withCity)
{
    paint(map, WORLD, false);
    addImprovements(map);
    if (withCity)
        foundCity(map);
    rate(map, WORLD_SEED);
}

void writeMapOnly(const std::string& path, bool withCity)
{
    Civ2SavedGame game;
    game.createMP(WIDTH, HEIGHT);
    game.setSeed(WORLD_SEED);
    makeWorld(*game.getMap(0), withCity);
    game.save(path);
}

// A saved game whose first map is the world with its city; further maps
// (ToT only) are the islands and then the world upside down, each with a
// seed of its own. Its body counters are numbered in form: as the game
// numbers a world it generated, or one drawn in its editor.
void writeSavedGame(const std::string& path, unsigned short version, int numMaps, unsigned transporters,
                    Civ2GameBodies::Form form = Civ2GameBodies::Form::DRAWN_MAP)
{
    fixture::writeFile(path,
                       fixture::build(fixture::gameShell(version, WIDTH, HEIGHT, WORLD_SEED, numMaps, transporters)));

    Civ2SavedGame game;
    game.load(path);
    for (int index = 0; index < game.getNumMaps(); ++index) {
        Civ2Map& map = *game.getMap(index);
        if (index == 0) {
            makeWorld(map, true);
            markCityOwner(map);
        } else {
            paint(map, index == 1 ? ISLANDS : WORLD, index != 1);
            rate(map, static_cast<unsigned short>(WORLD_SEED + index));
        }
        // Saved games carry the counters the game wrote when it made the
        // map; map-only files store 0, as those in circulation do.
        Civ2GameBodies::rewriteCounters(map, Civ2GameBodies::Numbering(map, form));
    }
    game.save(path);
}

void writeAll(const std::string& dir)
{
    writeMapOnly(dir + "/world.mp", false);
    writeMapOnly(dir + "/world-city.mp", true);
    writeSavedGame(dir + "/world-cic.sav", fixture::CIC, 1, 0);
    writeSavedGame(dir + "/world-fw.sav", fixture::FW, 1, 0);
    // MGE games are most often of worlds the game generated.
    writeSavedGame(dir + "/world-mge.sav", fixture::MGE, 1, 0, Civ2GameBodies::Form::GENERATED_WORLD);
    writeSavedGame(dir + "/world-tot10.sav", fixture::TOT10, 2, 2);
    writeSavedGame(dir + "/world-tot11.sav", fixture::TOT11, 3, 3);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: make_examples DIR" << std::endl;
        return 2;
    }
    try {
        writeAll(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
    return 0;
}
