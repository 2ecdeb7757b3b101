// civ2fert: shows the stored fertility of a map of a saved game, scenario or
// map-only file, draws it as a picture, refreshes it after the terrain has
// been edited or sets it on tiles a designer chooses, shows what one tile
// holds, and checks a map's land and water.
//
//   civ2fert show FILE [--map N] [--png OUT.png] [--style S] [--scale S] [--against OTHER | --stale]
//                 [--grid N] [--marks]
//   civ2fert refresh FILE OUT [--map N] [--model game|simple]
//   civ2fert set FILE OUT --value V [--map N] [--dry-run] WHERE...
//   civ2fert tile FILE X Y [--map N]
//   civ2fert analyze FILE [--map N]

#include <exception>
#include <functional>
#include <iterator>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "AnalyzeCommand.h"
#include "CommandLine.h"
#include "FertilityPicture.h"
#include "FertilityRefresh.h"
#include "FertilitySummary.h"
#include "LoadGame.h"
#include "SetCommand.h"
#include "TileCommand.h"
#include "WriteFile.h"
#include "civ2map.h"
#include "civ2sav.h"

namespace {

const int EXIT_OK = 0;
const int EXIT_FAILURE_REPORTED = 1;
const int EXIT_USAGE = 2;

// How show draws the map: the picture's options, and the start positions
// that a map-only file holds.
PictureOptions pictureOptions(const Options& options, Civ2SavedGame& game)
{
    PictureOptions picture = options.picture;
    picture.outlineMeaning = options.outlineStale ? OutlineMeaning::STALE : OutlineMeaning::DIFFERS;
    if (picture.marks && game.isMapOnly()) {
        const Civ2SavedGame::StartPositions& starts = game.getCivStart();
        for (std::size_t i = 0; i < std::size(starts.x); ++i)
            picture.startPositions.push_back({starts.x[i], starts.y[i]});
    }
    return picture;
}

int show(const Options& options)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    requireMap(game, options.file, options.mapIndex);
    Civ2Map& map = *game.getMap(options.mapIndex);
    const FertilitySummary summary = summarise(game, options.mapIndex);

    // The other file's saved game must outlive every use of its map.
    std::unique_ptr<Civ2SavedGame> otherGame;
    Civ2Map* other = nullptr;
    if (!options.otherFile.empty()) {
        otherGame = std::make_unique<Civ2SavedGame>();
        loadGame(*otherGame, options.otherFile);
        requireMap(*otherGame, options.otherFile, options.mapIndex);
        other = otherGame->getMap(options.mapIndex);
    }

    long pictureWidth = 0;
    long pictureHeight = 0;
    if (!options.pngFile.empty()) {
        std::function<bool(int, int)> outlined;
        std::unique_ptr<StaleTiles> stale;
        if (other != nullptr) {
            outlined = [&](int x, int y) { return differsAt(map, *other, x, y); };
        } else if (options.outlineStale) {
            stale = std::make_unique<StaleTiles>(map);
            outlined = [&](int x, int y) { return stale->contains(x, y); };
        }
        const FertilityPicture picture(map, pictureOptions(options, game), outlined);
        writeReplacing(options.pngFile,
                                 [&](const std::string& temporary) { writePng(temporary, picture); });
        pictureWidth = picture.pixelWidth();
        pictureHeight = picture.pixelHeight();
    }

    printSummary(std::cout, options.file, summary);
    if (other != nullptr)
        std::cout << "Tiles differing from " << options.otherFile << ": " << countDifferences(map, *other) << "\n";
    if (!options.pngFile.empty())
        std::cout << "Picture: " << options.pngFile << " (" << pictureWidth << " x " << pictureHeight
                  << " pixels)\n";
    return EXIT_OK;
}

int refresh(const Options& options)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    if (!options.allMaps)
        requireMap(game, options.file, options.mapIndex);
    const std::vector<MapRefresh> results = refreshFertility(game, options.allMaps, options.mapIndex, options.model);
    writeGame(game, options.file, options.out);

    long changed = 0;
    for (const MapRefresh& result : results) {
        std::cout << "Map " << result.mapIndex << ": " << result.changed << " of " << result.tiles
                  << " tiles changed\n";
        changed += result.changed;
    }
    std::cout << changed << " tiles changed; wrote " << options.out << "\n";
    return EXIT_OK;
}

int tile(const Options& options)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    requireMap(game, options.file, options.mapIndex);
    printTile(std::cout, game, options.mapIndex, options.tileX, options.tileY);
    return EXIT_OK;
}

// Broken limits are findings, not failures: only an unreadable file fails.
int analyze(const Options& options)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    requireMap(game, options.file, options.mapIndex);
    printAnalysis(std::cout, options.file, game, options.mapIndex);
    return EXIT_OK;
}

int run(const Options& options)
{
    switch (options.command) {
    case Command::HELP:
        std::cout << USAGE_TEXT << "\n" << HELP_TEXT;
        return EXIT_OK;
    case Command::VERSION:
        std::cout << "civ2fert " << CIV2FERT_VERSION << "\n";
        return EXIT_OK;
    case Command::SHOW:
        return show(options);
    case Command::REFRESH:
        return refresh(options);
    case Command::SET:
        runSet(options, std::cout);
        return EXIT_OK;
    case Command::TILE:
        return tile(options);
    case Command::ANALYZE:
        return analyze(options);
    }
    return EXIT_FAILURE_REPORTED;
}

} // namespace

int main(int argc, char** argv)
{
    // The library logs its progress only at a level nobody enables here.
    Options options;
    try {
        options = parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    } catch (const UsageError& error) {
        std::cerr << "civ2fert: " << error.what() << "\n"
                  << USAGE_TEXT << "Try 'civ2fert --help' for more information.\n";
        return EXIT_USAGE;
    }

    int status = EXIT_OK;
    try {
        status = run(options);
    } catch (const UsageError& error) {
        // Arguments that only the file shows to be wrong, such as a tile
        // off the map.
        std::cout.flush();
        std::cerr << "civ2fert: " << error.what() << "\n"
                  << USAGE_TEXT << "Try 'civ2fert --help' for more information.\n";
        return EXIT_USAGE;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "civ2fert: " << error.what() << std::endl;
        return EXIT_FAILURE_REPORTED;
    }
    // Results that never reached standard output are a failure too.
    std::cout.flush();
    if (std::cout.fail()) {
        std::cerr << "civ2fert: Could not write to standard output." << std::endl;
        return EXIT_FAILURE_REPORTED;
    }
    return status;
}
