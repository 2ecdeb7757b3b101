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

const unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Puts bytes back at their first byte, clearing what the last read left.
void rewind(std::istream& bytes)
{
    bytes.clear();
    bytes.seekg(0);
}

bool startsWithPngSignature(std::istream& bytes)
{
    rewind(bytes);
    char start[sizeof PNG_SIGNATURE] = {};
    if (!bytes.read(start, sizeof start))
        return false;
    for (std::size_t i = 0; i < sizeof PNG_SIGNATURE; ++i)
        if (static_cast<unsigned char>(start[i]) != PNG_SIGNATURE[i])
            return false;
    return true;
}

// The version of bytes that have loaded as a saved game.
int savedGameVersion(std::istream& bytes)
{
    rewind(bytes);
    unsigned char word[2] = {0, 0};
    bytes.seekg(Civ2Editions::VERSION_OFFSET);
    bytes.read(reinterpret_cast<char*>(word), sizeof word);
    return word[0] | word[1] << 8;
}

// Whether bytes read as the library reads a file named probeName: a saved
// game ("probe.sav") or a map-only file ("probe.mp").
bool readsAs(std::istream& bytes, const std::string& probeName)
{
    rewind(bytes);
    Civ2SavedGame probe;
    Civ2SavedGame::LoadOptions options;
    options.acceptVersion51 = true;
    try {
        probe.loadFrom(bytes, probeName, options);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// What bytes, read as the file named name, show of why they did not load
// where the library's message gives no reason, or "" when they show
// nothing more.
std::string reasonInBytes(std::istream& bytes, const std::string& name, bool ranOut)
{
    rewind(bytes);
    bytes.seekg(0, std::ios::end);
    const std::streamoff size = bytes.tellg();
    if (size < 0)
        return "";
    if (size == 0)
        return name + " is empty (0 bytes)";
    if (Civ2SavedGame::isMPFile(name) && readsAs(bytes, "probe.sav"))
        return "this looks like a saved game of version " + std::to_string(savedGameVersion(bytes)) +
               "; only names ending in .mp are read as map-only files";
    if (!ranOut)
        return "";
    return name + " is " + std::to_string(size) +
           " bytes, shorter than its header says: it ends before the maps it describes (cut short, or not a Civ2 "
           "file)";
}

// What bytes of no version civ2maps reads look like, or "" when they look
// like nothing civ2maps knows.
std::string unknownVersionReason(std::istream& bytes, const std::string& name)
{
    if (startsWithPngSignature(bytes))
        return name + " is a PNG picture, not a saved game or map";
    if (!Civ2SavedGame::isMPFile(name) && readsAs(bytes, "probe.mp"))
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

// Tells error, the failure to load bytes as the file named name, in a
// designer's terms: for a version civ2maps does not read, what the bytes
// look like or else the versions it reads; for any other failure what the
// bytes show of it (reasonInBytes). Called only while error is being handled.
[[noreturn]] void rethrowTelling(const std::runtime_error& error, std::istream& bytes, const std::string& name)
{
    const auto* failure = dynamic_cast<const Civ2Failure*>(&error);
    if (failure != nullptr && failure->kind() == Civ2Failure::Kind::UNKNOWN_VERSION) {
        const std::string reason = unknownVersionReason(bytes, name);
        throw std::runtime_error(error.what() + (reason.empty() ? readableVersionsHint() : " (" + reason + ")"));
    }
    const bool ranOut = failure != nullptr && failure->kind() == Civ2Failure::Kind::ENDS_EARLY;
    rethrowWithReason(error, reasonInBytes(bytes, name, ranOut));
}

// A saved game whose first bytes happen to read as a map-only header of no
// tiles loads; it holds nothing a designer could mean. Throws "File: NAME
// holds no map (REASON)" for such a game when its bytes show why.
void requireTiles(const Civ2SavedGame& game, std::istream& bytes, const std::string& name)
{
    const bool noTiles = game.getNumMaps() > 0 && (game.getWidth() <= 0 || game.getHeight() <= 0);
    if (!game.isMapOnly() || !noTiles)
        return;
    const std::string reason = reasonInBytes(bytes, name, false);
    if (!reason.empty())
        throw std::runtime_error("File: " + name + " holds no map (" + reason + ")");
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

// The message for file, which could not be opened: the system's reason, or
// that it is a directory (some systems refuse to open one at all; say so
// rather than the system's word for it).
std::string cannotOpenMessage(const Civ2Failure& failure, const std::string& file)
{
    std::error_code error;
    const std::string reason =
        std::filesystem::is_directory(file, error) ? file + " is a directory, not a file" : SystemReason::of(failure);
    return "cannot read " + file + ": " + reason;
}

// Tells error, the failure to load file from disk, as rethrowTelling does
// from its bytes, which are read only when file is a regular file; a
// directory is said to be one. Called only while error is being handled.
[[noreturn]] void rethrowTellingFile(const std::runtime_error& error, const std::string& file)
{
    std::error_code code;
    const auto* failure = dynamic_cast<const Civ2Failure*>(&error);
    const bool unknownVersion = failure != nullptr && failure->kind() == Civ2Failure::Kind::UNKNOWN_VERSION;
    if (!unknownVersion && std::filesystem::is_directory(file, code))
        rethrowWithReason(error, file + " is a directory, not a file");
    std::ifstream bytes;
    if (std::filesystem::is_regular_file(file, code))
        bytes.open(file, std::ios::binary);
    if (bytes.is_open())
        rethrowTelling(error, bytes, file);
    if (unknownVersion)
        throw std::runtime_error(error.what() + readableVersionsHint());
    throw;
}

} // namespace

bool isPngPicture(const std::string& file)
{
    std::ifstream bytes(file, std::ios::binary);
    return bytes && startsWithPngSignature(bytes);
}

void loadGame(Civ2SavedGame& game, const std::string& file)
{
    try {
        game.load(file, civ2mapsLoadOptions());
    } catch (const Civ2Failure& failure) {
        if (failure.kind() == Civ2Failure::Kind::CANNOT_OPEN)
            throw std::runtime_error(cannotOpenMessage(failure, file));
        rethrowTellingFile(failure, file);
    } catch (const std::runtime_error& error) {
        rethrowTellingFile(error, file);
    }
    std::ifstream bytes(file, std::ios::binary);
    if (bytes)
        requireTiles(game, bytes, file);
}

void loadGameFrom(Civ2SavedGame& game, std::istream& in, const std::string& file)
{
    try {
        game.loadFrom(in, file, civ2mapsLoadOptions());
    } catch (const std::runtime_error& error) {
        rethrowTelling(error, in, file);
    }
    requireTiles(game, in, file);
}

void requireMap(const Civ2SavedGame& game, const std::string& file, int mapIndex)
{
    const int maps = game.getNumMaps();
    if (mapIndex >= 0 && mapIndex < maps)
        return;
    const std::string has = maps == 1 ? "has only map 0" : "has maps 0 to " + std::to_string(maps - 1);
    throw UsageError(file + " " + has + "; there is no map " + std::to_string(mapIndex));
}
