// civ2maps show: the summary of one map's stored fertility, optionally
// compared with another file, and its picture.
#ifndef CIV2MAPS_SHOWCOMMAND_H
#define CIV2MAPS_SHOWCOMMAND_H

#include <ostream>
#include <string>

#include "CommandLine.h"
#include "MapPictures.h"

struct ShowOptions {
    std::string file;          // the file to read
    int mapIndex = 0;
    std::string pngFile;       // the picture to write, "" for none
    std::string otherFile;     // the file to compare with, "" for none
    bool outlineStale = false; // outline the tiles whose value is not the game's rating
    PictureOptions picture;    // scale, style, grid and marks of the picture
    int previewSeed = -1;      // the seed whose resources the marks show, -1 for the map's own
};

// The row of the command table.
extern const CommandSpec SHOW_COMMAND;

// Reads show's operands and options. Throws UsageError for a value out of
// range, an option that needs --png without it, or --stale with --against.
ShowOptions parseShowOptions(const Arguments& args);

// Loads options.file (and options.otherFile), draws and writes the picture
// if asked, then prints the summary, the number of differing tiles and the
// picture's size to out. Throws std::runtime_error for a file that cannot be
// read, a map not in it, or a picture that cannot be drawn or written;
// nothing is printed then and no picture file is left.
void runShow(const ShowOptions& options, std::ostream& out);

#endif
