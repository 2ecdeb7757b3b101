#include "LoadGame.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "SystemReason.h"
#include "UsageError.h"
#include "civ2editions.h"

namespace {

std::string readableVersionsHint()
{
    return " (civ2maps reads versions " + Civ2Editions::versionList() + ", and map-only .mp files)";
}

// The version of a file that has loaded as a saved game.
int savedGameVersion(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char word[2] = {0, 0};
    in.seekg(Civ2Editions::VERSION_OFFSET);
    in.read(reinterpret_cast<char*>(word), sizeof word);
    return word[0] | word[1] << 8;
}

const unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Whether file reads as the library reads a file named probeName: a saved
// game ("probe.sav") or a map-only file ("probe.mp").
bool readsAs(const std::string& file, const std::string& probeName)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    Civ2SavedGame probe;
    Civ2SavedGame::LoadOptions options;
    options.acceptVersion51 = true;
    try {
        probe.loadFrom(in, probeName, options);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// What civ2maps can see of why file did not load where the library's
// message gives no reason, or "" when it sees nothing more.
std::string visibleReason(const std::string& file, bool ranOut)
{
    std::error_code error;
    if (std::filesystem::is_directory(file, error))
        return file + " is a directory, not a file";
    if (!std::filesystem::is_regular_file(file, error))
        return "";
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return "";
    if (size == 0)
        return file + " is empty (0 bytes)";
    if (Civ2SavedGame::isMPFile(file) && readsAs(file, "probe.sav"))
        return "this looks like a saved game of version " + std::to_string(savedGameVersion(file)) +
               "; only names ending in .mp are read as map-only files";
    if (!ranOut)
        return "";
    return file + " is " + std::to_string(size) +
           " bytes, shorter than its header says: it ends before the maps it describes (cut short, or not a Civ2 "
           "file)";
}

// What a file of no version civ2maps reads looks like, or "" when it looks
// like nothing civ2maps knows.
std::string unknownVersionReason(const std::string& file)
{
    if (isPngPicture(file))
        return file + " is a PNG picture, not a saved game or map";
    if (!Civ2SavedGame::isMPFile(file) && readsAs(file, "probe.mp"))
        return "this looks like a map-only file; only names ending in .mp are read as map-only files";
    return "";
}

// The library's fixed message stays first; the reason civ2maps sees, when
// it sees one, follows it. Called only while error is being handled.
[[noreturn]] void rethrowWithReason(const std::runtime_error& error, const std::string& reason)
{
    if (reason.empty())
        throw;
    throw std::runtime_error(std::string(error.what()) + " (" + reason + ")");
}

// What civ2maps reads beyond every load: version 51, and the bytes after a
// map-only file's terrain block, so that a save writes them back.
Civ2SavedGame::LoadOptions civ2mapsLoadOptions()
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
        if (failure.kind() == Civ2Failure::Kind::CANNOT_OPEN) {
            // Some systems refuse to open a directory at all; say so rather
            // than the system's word for it.
            std::error_code error;
            const std::string reason = std::filesystem::is_directory(file, error)
                                           ? file + " is a directory, not a file"
                                           : SystemReason::of(failure);
            throw std::runtime_error("cannot read " + file + ": " + reason);
        }
        if (failure.kind() == Civ2Failure::Kind::UNKNOWN_VERSION) {
            const std::string reason = unknownVersionReason(file);
            throw std::runtime_error(failure.what() + (reason.empty() ? readableVersionsHint() : " (" + reason + ")"));
        }
        rethrowWithReason(failure, visibleReason(file, failure.kind() == Civ2Failure::Kind::ENDS_EARLY));
    } catch (const std::runtime_error& error) {
        rethrowWithReason(error, visibleReason(file, false));
    }
}

} // namespace

bool isPngPicture(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    char start[sizeof PNG_SIGNATURE] = {};
    if (!in.read(start, sizeof start))
        return false;
    for (std::size_t i = 0; i < sizeof PNG_SIGNATURE; ++i)
        if (static_cast<unsigned char>(start[i]) != PNG_SIGNATURE[i])
            return false;
    return true;
}

void loadGame(Civ2SavedGame& game, const std::string& file)
{
    loadTelling(file, [&] { game.load(file, civ2mapsLoadOptions()); });
    // A saved game whose first bytes happen to read as a map-only header of
    // no tiles loads; it holds nothing a designer could mean.
    const bool noTiles = game.getNumMaps() > 0 && (game.getWidth() <= 0 || game.getHeight() <= 0);
    if (game.isMapOnly() && noTiles) {
        const std::string reason = visibleReason(file, false);
        if (!reason.empty())
            throw std::runtime_error("File: " + file + " holds no map (" + reason + ")");
    }
}

void loadGameFrom(Civ2SavedGame& game, std::istream& in, const std::string& file)
{
    loadTelling(file, [&] { game.loadFrom(in, file, civ2mapsLoadOptions()); });
}

void requireMap(const Civ2SavedGame& game, const std::string& file, int mapIndex)
{
    const int maps = game.getNumMaps();
    if (mapIndex >= 0 && mapIndex < maps)
        return;
    const std::string has = maps == 1 ? "has only map 0" : "has maps 0 to " + std::to_string(maps - 1);
    throw UsageError(file + " " + has + "; there is no map " + std::to_string(mapIndex));
}
