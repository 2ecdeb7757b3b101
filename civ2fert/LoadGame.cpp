#include "LoadGame.h"

#include <stdexcept>

namespace {

const char* const UNKNOWN_VERSION = "Unrecognized savegame/scenario version number: ";
const char* const READABLE_VERSIONS_HINT =
    " (civ2fert reads versions 39, 40, 44, 49, 50 and 51, and map-only .mp files)";

// The library's refusal of a version reads "File: " + file + " " + the
// unknown-version text; any other failure is left as it is.
bool isUnknownVersion(const std::string& message, const std::string& file)
{
    const std::string refusal = "File: " + file + " " + UNKNOWN_VERSION;
    return message.compare(0, refusal.size(), refusal) == 0;
}

} // namespace

void loadGame(Civ2SavedGame& game, const std::string& file)
{
    Civ2SavedGame::LoadOptions options;
    options.acceptVersion51 = true;
    try {
        game.load(file, options);
    } catch (const std::runtime_error& error) {
        if (!isUnknownVersion(error.what(), file))
            throw;
        throw std::runtime_error(error.what() + std::string(READABLE_VERSIONS_HINT));
    }
}
