// civ2maps make: a new map-only file from a heightmap, a picture of terrain
// or a seed, valid for the game at once (the designer core's map making),
// with the knobs of the game's world setup.
#ifndef CIV2MAPS_MAKECOMMAND_H
#define CIV2MAPS_MAKECOMMAND_H

#include <cstdint>
#include <ostream>
#include <string>

#include "CommandLine.h"
#include "MakeInput.h"
#include "MapMaking.h"

struct MakeOptions {
    std::string input; // the picture made from; "" for a seeded world
    PictureReading reading = PictureReading::BY_COLOUR_TYPE;
    std::string coloursFile; // --colours: the colour table; "" for the terrain style's
    std::string out;
    MapMaking::MakeSettings settings;
    MapMaking::FractalSettings fractal;
    // --moisture and --temperature PNG: pictures of real data that replace
    // the climate model's wetness and temperature; "" for the model's.
    std::string moistureFile;
    std::string warmthFile;
    bool force = false; // --force: OUT may be another game
};

// The row of the command table.
extern const CommandSpec MAKE_COMMAND;

// Reads make's operands [INPUT] OUT and options. Throws UsageError for OUT
// not a ".mp" name, --size missing or not WxH, a value out of its range,
// --round with --flat, --land with --sea-level, --heights with --picture or
// --colours, picture options without INPUT, --latitudes not N,S, or a
// --temperature of digits beyond 2 (other values name a picture).
MakeOptions parseMakeOptions(const Arguments& args);

// Makes the map (from options.input when given, read by readMakeInput, and
// the moisture and temperature pictures read as heightmaps),
// writes options.out through finishWrite (GameWrite.h) and prints
// what it holds, the editions that take its size and analyze's verdict.
// Throws std::runtime_error with the reader's or the designer core's
// message, "Could not open colour table: PATH", or "Moisture and
// temperature pictures shape terrain made from heights, not a picture of
// terrain."; nothing is written then.
void runMake(const MakeOptions& options, std::ostream& out);

#endif
