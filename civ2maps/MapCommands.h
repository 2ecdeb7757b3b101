// civ2maps's commands over whole maps: copy a map between files, list,
// remove and move a ToT game's maps, resize a map-only file, its start
// positions, and the resource seed. Each is a row of the command table; the
// work is the designer core's (MapTransfer, MapResize, StartPositions,
// ResourceSeed), a command reads its files, calls it, and writes OUT through
// finishWrite (GameWrite.h), so a failure writes nothing.
#ifndef CIV2MAPS_MAPCOMMANDS_H
#define CIV2MAPS_MAPCOMMANDS_H

#include <string>

#include "CommandLine.h"

extern const CommandSpec COPY_COMMAND;
extern const CommandSpec MAPS_COMMAND;
extern const CommandSpec RESIZE_COMMAND;
extern const CommandSpec STARTS_COMMAND;
extern const CommandSpec SEED_COMMAND;

// "W,H" or "WxH" read as a map size for option: two whole numbers from 1 to
// 65535. Throws UsageError naming option otherwise.
void parseSize(const std::string& option, const std::string& text, int& width, int& height);

#endif
