// The options that choose tiles (WHERE, and paint's --line and --fill): their
// rows of the command table, their help, and the TileSelection they describe.
#ifndef CIV2MAPS_SELECTIONOPTIONS_H
#define CIV2MAPS_SELECTIONOPTIONS_H

#include <string>
#include <vector>

#include "CommandLine.h"
#include "TileSelection.h"

// The option rows of WHERE, for a command's row of the table; with
// explained, --help prints WHERE_HELP under the command, else one line
// pointing to set's.
std::vector<OptionSpec> whereOptions(bool explained);
extern const char* const WHERE_HELP;

// The terrain rule row (0 to 10) named by text, in any case. Throws
// UsageError "unknown terrain 'TEXT' for OPTION (expected one of ...)".
int parseTerrain(const std::string& option, const std::string& text);

// The option rows of --line and --fill, which paint adds to WHERE.
std::vector<OptionSpec> shapeOptions();

// Reads the WHERE options of args (--line and --fill included, for the
// commands that take them). Throws UsageError naming the option and
// its text for a value that cannot be read, and for --mask-colour without
// --mask. An empty selection means no WHERE was given.
TileSelection parseSelection(const Arguments& args);

#endif
