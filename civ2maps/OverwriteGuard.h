// What civ2maps refuses to write over: a picture never replaces a file that
// is not a picture, and a game never replaces a file that is not a game, so
// that a slip on the command line cannot destroy a designer's work.
#ifndef CIV2MAPS_OVERWRITEGUARD_H
#define CIV2MAPS_OVERWRITEGUARD_H

#include <stdexcept>
#include <string>
#include <vector>

#include "CommandLine.h"

// A file civ2maps will not write over; the message names it and says why.
// civ2maps exits with EXIT_USAGE, without the usage text, and writes nothing.
class OverwriteRefusal : public std::runtime_error {
public:
    explicit OverwriteRefusal(const std::string& message) : std::runtime_error(message) {}
};

// Throws OverwriteRefusal "refusing to write over PNG: it is a directory;
// ..." when png is a directory; when png is one of inputs (the same file under any
// name, a link included), or an existing non-empty regular file that does
// not start with the PNG signature. A missing png, an empty file, an existing
// PNG and what is not a regular file (left for the writer to refuse) pass.
// Reads at most the first 8 bytes of png; changes nothing.
void requirePictureTarget(const std::string& png, const std::vector<std::string>& inputs);

// The --force option of the commands that write a game, with its help.
extern const OptionSpec FORCE_OPTION;

// Throws OverwriteRefusal "refusing to write over OUT: it is a directory;
// ..." when out is a directory; when out is an existing non-empty regular file
// other than file itself (the same file under any name, a link included):
// one that civ2maps cannot read as a game (loadGame), the message giving
// loadGame's reason, whatever force says; and a game civ2maps reads unless
// force (--force) is given, the message naming out and file. A missing out,
// out being file (in place) and an empty file pass. file "" stands for a
// game being made, which no file was read for. Changes nothing.
void requireGameTarget(const std::string& out, const std::string& file, bool force);

#endif
