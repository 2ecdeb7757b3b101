/*
 * Implements the resize command for map-only files. It checks the operands and options before
 * loading anything, then either crops or pads around an anchor, or resamples with --scale. It
 * reports the old and new sizes and how many start positions fell off, and writes through
 * finishWrite.
 */
#include <ostream>
#include <sstream>

#include "GameWrite.h"
#include "LoadGame.h"
#include "MapCommands.h"
#include "OverwriteGuard.h"
#include "MapResize.h"

namespace {

void resize(const Arguments& args, std::ostream& out)
{
    const std::string& file = args.operands[0];
    // Only .mp files pass; a saved game is refused before it is read.
    if (!Civ2SavedGame::isMPFile(file))
        throw UsageError("resize takes a map-only file (.mp): a saved game's cities and units stand on its tiles");
    const GameTarget target = gameTarget(args, file, args.operands[1]);
    if (!args.given("--size"))
        throw UsageError("resize needs --size WxH");
    MapTransfer::MapSize size;
    parseSize("--size", args.value("--size"), size.width, size.height);
    // --scale and --anchor exclude each other; without either, cropping keeps the center.
    const bool scaled = args.given("--scale");
    MapResize::Anchor anchor = MapResize::Anchor::CENTER;
    if (args.given("--anchor")) {
        if (scaled)
            throw UsageError("options --anchor and --scale cannot be combined");
        // An unknown anchor name is reported with the list of names MapResize accepts.
        if (!MapResize::anchorNamed(args.value("--anchor"), anchor))
            throw UsageError("invalid value '" + args.value("--anchor") + "' for --anchor (expected " +
                             MapResize::anchorNames() + ")");
    }

    Civ2SavedGame game;
    loadGame(game, file);
    // Taken before resizing, because crop and scale change the game's size in place.
    const MapTransfer::MapSize before = MapTransfer::sizeOf(game);
    // Both return how many start positions were cleared.
    const int cleared = scaled ? MapResize::scale(game, size) : MapResize::crop(game, size, anchor);
    std::ostringstream done;
    done << (scaled ? "Scaled " : "Resized ") << file << " from " << MapTransfer::sizeText(before) << " to "
         << MapTransfer::sizeText(size) << " (game coordinates); " << cleared
         << (cleared == 1 ? " start position" : " start positions") << " cleared";
    // No report text: the summary line is all resize prints.
    finishWrite(game, target, "", done.str(), out);
}

} // namespace

const CommandSpec RESIZE_COMMAND{
    "resize",
    {"FILE.mp OUT.mp --size WxH [--anchor center|nw|n|ne|w|e|sw|s|se | --scale] [--force]"},
    2,
    2,
    "resize needs FILE.mp and OUT.mp",
    {
        {"--size", true, false,
         "    --size WxH       the new size in game coordinates, as show prints it\n"
         "                     (W even: two columns a tile)\n"},
        {"--anchor", true, false,
         "    --anchor A       the part of the map that stays put (default center):\n"
         "                     the rest is cropped, or padded with ocean\n"},
        {"--scale", false, false,
         "    --scale          resample the terrain instead, each new tile taking\n"
         "                     the terrain most of the old tiles it covers hold\n"},
        FORCE_OPTION,
    },
    "    Gives a map-only file another size and writes it to OUT. Start positions\n"
    "    move with the map; those that fall off it are cleared.\n",
    resize,
};
