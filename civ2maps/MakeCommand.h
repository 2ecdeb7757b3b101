// civ2fert make: a new map-only file from a seed, valid for the game at once
// (the designer core's map making), with the knobs of the game's world setup.
#ifndef CIV2FERT_MAKECOMMAND_H
#define CIV2FERT_MAKECOMMAND_H

#include <cstdint>
#include <ostream>
#include <string>

#include "CommandLine.h"
#include "MapMaking.h"

struct MakeOptions {
    std::string out;
    MapMaking::MakeSettings settings;
    MapMaking::FractalSettings fractal;
    bool force = false; // --force: OUT may be another game
};

// The row of the command table.
extern const CommandSpec MAKE_COMMAND;

// Reads make's operand and options. Throws UsageError for OUT not a ".mp"
// name, --size missing or not WxH, a value out of its range, --round with
// --flat, or --latitudes not N,S.
MakeOptions parseMakeOptions(const Arguments& args);

// Makes the map, writes options.out through writeGame (after
// requireGameTarget) and prints what it holds. Throws std::runtime_error
// with the designer core's message; nothing is written then.
void runMake(const MakeOptions& options, std::ostream& out);

#endif
