#include "LoadGame.h"

#include <cerrno>
#include <stdexcept>

#include "SystemReason.h"

namespace {

const char* const UNKNOWN_VERSION = "Unrecognized savegame/scenario version number: ";
const char* const READABLE_VERSIONS_HINT =
    " (civ2fert reads versions 39, 40, 44, 49, 50 and 51, and map-only .mp files)";

// The library's refusal of a version reads "File: " + file + " " + the
// unknown-version text.
bool isUnknownVersion(const std::string& message, const std::string& file)
{
    const std::string refusal = "File: " + file + " " + UNKNOWN_VERSION;
    return message.compare(0, refusal.size(), refusal) == 0;
}

bool isOpenFailure(const std::string& message, const std::string& file)
{
    return message == "Could not open file: " + file;
}

} // namespace

void loadGame(Civ2SavedGame& game, const std::string& file)
{
    Civ2SavedGame::LoadOptions options;
    options.acceptVersion51 = true;
    options.keepBytesAfterTerrain = true;
    SystemReason::clear();
    try {
        game.load(file, options);
    } catch (const std::runtime_error& error) {
        if (isOpenFailure(error.what(), file))
            throw std::runtime_error("cannot read " + file + ": " + SystemReason::last());
        if (isUnknownVersion(error.what(), file))
            throw std::runtime_error(error.what() + std::string(READABLE_VERSIONS_HINT));
        throw;
    }
}

void requireMap(const Civ2SavedGame& game, const std::string& file, int mapIndex)
{
    const int maps = game.getNumMaps();
    if (mapIndex >= 0 && mapIndex < maps)
        return;
    const std::string has = maps == 1 ? "has only map 0" : "has maps 0 to " + std::to_string(maps - 1);
    throw std::runtime_error(file + " " + has + "; there is no map " + std::to_string(mapIndex));
}
