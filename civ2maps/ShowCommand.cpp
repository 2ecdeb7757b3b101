/*
 * The show command: parseShowOptions checks each option against the ones it depends on, and
 * runShow loads the file, summarises the chosen map, optionally loads a second file to compare
 * with, draws and writes the picture, and prints last. The summary is taken before a previewed
 * seed is applied, and the picture is written before any line is printed. The outline the picture
 * draws comes from one predicate: tiles that differ from the other file, tiles that are stale, or
 * none.
 */
#include "ShowCommand.h"

#include <functional>
#include <iterator>
#include <memory>

#include "MapSummary.h"
#include "LoadGame.h"
#include "OverwriteGuard.h"
#include "PicturePng.h"
#include "WriteFile.h"
#include "civ2sav.h"

namespace {

// Matches only the exact lowercase words; "Terrain" or "" is a UsageError.
PictureStyle parseStyle(const std::string& text)
{
    if (text == "fertility")
        return PictureStyle::FERTILITY;
    if (text == "terrain")
        return PictureStyle::TERRAIN;
    throw UsageError("invalid value '" + text + "' for --style (expected fertility or terrain)");
}

// How show draws the map: the picture's options, and the start positions
// that a map-only file holds.
PictureOptions pictureOptions(const ShowOptions& options, Civ2SavedGame& game)
{
    // Works on a copy, so options stays const and the caller's settings are untouched.
    PictureOptions picture = options.picture;
    // DIFFERS is chosen whenever --stale was not given, including when nothing is outlined.
    picture.outlineMeaning = options.outlineStale ? OutlineMeaning::STALE : OutlineMeaning::DIFFERS;
    // Start positions are added only when marks are on and the file is map-only; a saved game adds
    // none.
    if (picture.marks && game.isMapOnly()) {
        const Civ2SavedGame::StartPositions& starts = game.getCivStart();
        // Pairs the i-th x with the i-th y, for as many entries as the x array holds.
        for (std::size_t i = 0; i < std::size(starts.x); ++i)
            picture.startPositions.push_back({starts.x[i], starts.y[i]});
    }
    return picture;
}

// Tiles of two maps of different sizes are no tile for tile comparison.
void requireSameSize(const Civ2Map& map, const std::string& file, const Civ2Map& other, const std::string& otherFile)
{
    if (map.getWidth() == other.getWidth() && map.getHeight() == other.getHeight())
        return;
    const auto size = [](const Civ2Map& sized) {
        return std::to_string(sized.getWidth()) + " x " + std::to_string(sized.getHeight());
    };
    // E.g. "cannot compare maps of different sizes: a.sav is 50 x 80, b.sav is 40 x 80 (game
    // coordinates)".
    throw std::runtime_error("cannot compare maps of different sizes: " + file + " is " + size(map) + ", " +
                             otherFile + " is " + size(other) + " (game coordinates)");
}

void show(const Arguments& args, std::ostream& out)
{
    runShow(parseShowOptions(args), out);
}

} // namespace

const CommandSpec SHOW_COMMAND{
    "show",
    {"FILE [--map N] [--png OUT.png] [--style STYLE] [--scale S]", "[--against OTHER | --stale] [--grid N] [--marks [--seed N]]"},
    1,
    1,
    "show needs a FILE",
    {
        {"--map", true, false, ""},
        {"--png", true, false,
         "    --png OUT.png    also draw the map, cities as white boxes with a dark\n"
         "                     border, with a legend below\n"},
        {"--style", true, false,
         "    --style STYLE    fertility (default): one colour per fertility value,\n"
         "                     ocean in blues; terrain: each terrain in its own\n"
         "                     colour, rivers as blue bands (needs --png)\n"},
        {"--scale", true, false,
         "    --scale S        draw each tile 2S pixels wide and S high, S from 1 to\n"
         "                     32 (default 4; needs --png)\n"},
        {"--against", true, false,
         "    --against OTHER  count the tiles whose fertility differs from map N of\n"
         "                     OTHER, and outline them in magenta in the picture\n"},
        {"--stale", false, false,
         "    --stale          outline instead the tiles whose fertility differs\n"
         "                     from the game's rating (needs --png; not with\n"
         "                     --against)\n"},
        {"--grid", true, false,
         "    --grid N         draw a line every N tiles across and every N rows,\n"
         "                     labelled with game coordinates below and right of\n"
         "                     the map, N from 1 to 255 (needs --png)\n"},
        {"--seed", true, false,
         "    --seed N         mark the special resources that seed N (0 to 65535)\n"
         "                     would give, not the file's (needs --marks; see seed)\n"},
        {"--marks", false, false,
         "    --marks          mark special resources (cyan squares) and a map-only\n"
         "                     file's start positions (red crosses), from --scale 4\n"
         "                     up (needs --png)\n"},
    },
    "    Prints the edition, size and shape of map N (default 0), how many of\n"
    "    its tiles hold each fertility value, and how many store a value that\n"
    "    differs from the game's own rating (stale after edits; refresh them).\n"
    "    Also how many tiles store a body counter other than the game's\n"
    "    numbering of the map's bodies, in the form the map's counters follow\n"
    "    (as a generated world or as a drawn map; refresh --bodies rewrites\n"
    "    them).\n",
    show,
};

ShowOptions parseShowOptions(const Arguments& args)
{
    ShowOptions options;
    // The command row asks for exactly one operand, so operands[0] is FILE.
    options.file = args.operands[0];
    options.mapIndex = mapNumberOf(args);
    // Every picture option below checks this flag and is refused without --png.
    const bool picture = args.given("--png");
    // --png given with an empty value would otherwise look the same as no --png at all.
    if (picture && args.value("--png").empty())
        throw UsageError("option --png needs a file name");
    options.pngFile = args.value("--png");
    if (args.given("--scale")) {
        if (!picture)
            throw UsageError("option --scale needs --png");
        // --scale is read only after confirming --png, from MIN_SCALE to MAX_SCALE.
        options.picture.scale = parseNumber("--scale", args.value("--scale"), MIN_SCALE, MAX_SCALE);
    }
    if (args.given("--against") && args.value("--against").empty())
        throw UsageError("option --against needs a file name");
    options.otherFile = args.value("--against");
    if (args.given("--style")) {
        if (!picture)
            throw UsageError("option --style needs --png");
        options.picture.style = parseStyle(args.value("--style"));
    }
    if (args.given("--grid")) {
        if (!picture)
            throw UsageError("option --grid needs --png");
        options.picture.gridStep = parseNumber("--grid", args.value("--grid"), 1, MAX_GRID_STEP);
    }
    if (args.given("--marks")) {
        if (!picture)
            throw UsageError("option --marks needs --png");
        options.picture.marks = true;
    }
    // Must follow the --marks check, since it reads picture.marks set there.
    if (args.given("--seed")) {
        if (!options.picture.marks)
            throw UsageError("option --seed needs --marks");
        // 0 to 0xFFFF fits the unsigned short setSeed takes; without --seed previewSeed stays -1.
        options.previewSeed = parseNumber("--seed", args.value("--seed"), 0, 0xFFFF);
    }
    if (args.given("--stale")) {
        // Both choose the tiles the picture outlines.
        if (args.given("--against"))
            throw UsageError("options --stale and --against cannot be combined");
        // --against is checked first, so giving --stale and --against without --png reports the
        // combination.
        if (!picture)
            throw UsageError("option --stale needs --png");
        options.outlineStale = true;
    }
    return options;
}

void runShow(const ShowOptions& options, std::ostream& out)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    requireMap(game, options.file, options.mapIndex);
    Civ2Map& map = *game.getMap(options.mapIndex);
    // Taken before the seed is changed, so the printed summary describes the file as loaded.
    const FertilitySummary summary = summarise(game, options.mapIndex);
    // Only the picture's marks follow a previewed seed; the file keeps its own.
    if (options.previewSeed >= 0)
        map.setSeed(static_cast<unsigned short>(options.previewSeed));

    // The other file's saved game must outlive every use of its map.
    std::unique_ptr<Civ2SavedGame> otherGame;
    // Stays null without --against; the outline, the difference count and its output line all test
    // it.
    Civ2Map* other = nullptr;
    if (!options.otherFile.empty()) {
        otherGame = std::make_unique<Civ2SavedGame>();
        loadGame(*otherGame, options.otherFile);
        requireMap(*otherGame, options.otherFile, options.mapIndex);
        other = otherGame->getMap(options.mapIndex);
        // Refuses differing sizes before any drawing or counting compares tiles.
        requireSameSize(map, options.file, *other, options.otherFile);
    }

    // Kept outside the picture block so the size can be printed after the picture object is gone.
    long pictureWidth = 0;
    long pictureHeight = 0;
    if (!options.pngFile.empty()) {
        // Left empty when neither --against nor --stale is given.
        std::function<bool(int, int)> outlined;
        // Declared outside the branch because the lambda below refers to it and must stay valid
        // while the picture is built.
        std::unique_ptr<StaleTiles> stale;
        if (other != nullptr) {
            outlined = [&](int x, int y) { return differsAt(map, *other, x, y); };
        } else if (options.outlineStale) {
            stale = std::make_unique<StaleTiles>(game, map);
            outlined = [&](int x, int y) { return stale->contains(x, y); };
        }
        // The picture is drawn before the target path is checked against FILE and OTHER.
        const FertilityPicture picture(map, pictureOptions(options, game), outlined);
        requirePictureTarget(options.pngFile, {options.file, options.otherFile});
        // writePng writes a temporary file that then replaces the PNG, so a failed write leaves
        // any earlier PNG as it was.
        writeReplacing(options.pngFile, [&](const std::string& temporary) { writePng(temporary, picture); });
        pictureWidth = picture.pixelWidth();
        pictureHeight = picture.pixelHeight();
    }

    // Printing starts only after the picture is written, so a failure above leaves out empty.
    printSummary(out, options.file, summary);
    if (other != nullptr)
        out << "Tiles differing from " << options.otherFile << ": " << countDifferences(map, *other) << "\n";
    if (!options.pngFile.empty())
        out << "Picture: " << options.pngFile << " (" << pictureWidth << " x " << pictureHeight << " pixels)\n";
}
