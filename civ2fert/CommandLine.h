// The command line of civ2fert: which command to run and with what.
#ifndef CIV2FERT_COMMANDLINE_H
#define CIV2FERT_COMMANDLINE_H

#include <stdexcept>
#include <string>
#include <vector>

#include "FertilityColours.h"
#include "FertilityPicture.h"
#include "FertilityRefresh.h"

enum class Command { SHOW, REFRESH, HELP, VERSION, SET, TILE, ANALYZE };

// set --tile X,Y: one tile in game coordinates.
struct TileSpot {
    int x = 0;
    int y = 0;
};

// set --area X0,Y0,X1,Y1: the tiles with x from x0 to x1 (across the seam of
// a round map when x0 > x1) and y from y0 to y1.
struct TileArea {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// The mask colour unless --mask-colour names another: pure magenta, which
// civ2fert's pictures use only for outlines.
const Rgb DEFAULT_MASK_COLOUR{255, 0, 255};

struct Options {
    Command command = Command::HELP;
    std::string file;       // every command: the file to read
    std::string out;        // refresh: the file to write
    std::string pngFile;    // show: the picture to write, if any
    std::string otherFile;  // show: the file to compare with, if any
    bool outlineStale = false; // show: outline the tiles whose value is not the game's rating
    bool allMaps = true;    // refresh without --map
    FertilityModel model = FertilityModel::GAME; // refresh: the rating stored
    int mapIndex = 0;
    // set: the value to store, whether to write at all, and the tiles.
    int value = 0;
    bool dryRun = false;
    std::vector<TileSpot> tiles;
    std::vector<TileArea> areas;
    std::vector<std::string> masks;
    Rgb maskColour = DEFAULT_MASK_COLOUR;
    std::vector<int> terrains; // terrain codes 0 to 10
    PictureOptions picture; // show: scale, style, grid and marks of the picture
    int tileX = 0;          // tile: the tile's game coordinates, as given
    int tileY = 0;
};

const int MIN_SCALE = 1;
const int MAX_SCALE = 32;
// --grid N: at most a line every 255 tiles, the widest a map is.
const int MAX_GRID_STEP = 255;

// A command line that cannot be run; the message says why. Also thrown by a
// command that finds its arguments do not fit the file it read.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// args are the arguments after the program name. Throws UsageError.
Options parseCommandLine(const std::vector<std::string>& args);

extern const char* const USAGE_TEXT;
extern const char* const HELP_TEXT;

#endif
