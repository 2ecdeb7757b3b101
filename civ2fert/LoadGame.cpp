#include "LoadGame.h"

#include <stdexcept>

#include "SystemReason.h"

namespace {

const char* const READABLE_VERSIONS_HINT =
    " (civ2fert reads versions 39, 40, 44, 49, 50 and 51, and map-only .mp files)";

// What civ2fert reads beyond every load: version 51, and the bytes after a
// map-only file's terrain block, so that a save writes them back.
Civ2SavedGame::LoadOptions civ2fertLoadOptions()
{
    Civ2SavedGame::LoadOptions options;
    options.acceptVersion51 = true;
    options.keepBytesAfterTerrain = true;
    return options;
}

// Runs load, telling its failures in a designer's terms.
template <typename Load> void loadTelling(const std::string& file, Load load)
{
    try {
        load();
    } catch (const Civ2Failure& failure) {
        if (failure.kind() == Civ2Failure::Kind::CANNOT_OPEN)
            throw std::runtime_error("cannot read " + file + ": " + SystemReason::of(failure));
        if (failure.kind() == Civ2Failure::Kind::UNKNOWN_VERSION)
            throw std::runtime_error(failure.what() + std::string(READABLE_VERSIONS_HINT));
        throw;
    }
}

} // namespace

void loadGame(Civ2SavedGame& game, const std::string& file)
{
    loadTelling(file, [&] { game.load(file, civ2fertLoadOptions()); });
}

void loadGameFrom(Civ2SavedGame& game, std::istream& in, const std::string& file)
{
    loadTelling(file, [&] { game.loadFrom(in, file, civ2fertLoadOptions()); });
}

void requireMap(const Civ2SavedGame& game, const std::string& file, int mapIndex)
{
    const int maps = game.getNumMaps();
    if (mapIndex >= 0 && mapIndex < maps)
        return;
    const std::string has = maps == 1 ? "has only map 0" : "has maps 0 to " + std::to_string(maps - 1);
    throw std::runtime_error(file + " " + has + "; there is no map " + std::to_string(mapIndex));
}
