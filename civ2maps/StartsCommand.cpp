/*
 * The starts command works on a map-only file's start slots: without OUT it lists them, and with
 * OUT it either edits slots (--set, --clear) or places them (--place) and writes OUT. starts
 * checks how the options combine and that FILE is a .mp before loading, then gathers a report of
 * each change and passes it to finishWrite.
 */
#include <ostream>
#include <sstream>

#include "GameWrite.h"
#include "LoadGame.h"
#include "MapCommands.h"
#include "OverwriteGuard.h"
#include "StartPositions.h"
#include "TileSelection.h"

namespace {

// "SLOT=X,Y" for --set.
void parseSet(const std::string& text, int& slot, int& x, int& y)
{
    const std::size_t equals = text.find('=');
    // The comma is searched from the '=' on, so "3=10,20" gives slot "3", X "10" (comma - equals -
    // 1 = 2 characters) and Y "20", while "3,4=5" finds no comma after '=' and is refused.
    const std::size_t comma = text.find(',', equals == std::string::npos ? 0 : equals);
    if (equals == std::string::npos || comma == std::string::npos)
        throw UsageError("invalid value '" + text + "' for --set (expected SLOT=X,Y)");
    // Slots run from 0 to SLOTS - 1.
    slot = parseNumber("--set", text.substr(0, equals), 0, StartPositions::SLOTS - 1);
    // An empty part, as in "3=,5", is refused by parseCoordinate.
    x = parseCoordinate("X", text.substr(equals + 1, comma - equals - 1));
    y = parseCoordinate("Y", text.substr(comma + 1));
}

void applySets(Civ2SavedGame& game, const Arguments& args, std::ostream& report)
{
    // Every --set runs before any --clear, so a slot both set and cleared ends empty.
    for (const std::string& text : args.all("--set")) {
        int slot = 0;
        int x = 0;
        int y = 0;
        parseSet(text, slot, x, y);
        // A map-only file's tiles are on map 0; the tile is checked before the slot is changed.
        requireTile(*game.getMap(0), x, y);
        StartPositions::setSlot(game, slot, x, y);
        report << "Slot " << slot << ": " << tileName(x, y) << "\n";
    }
    for (const std::string& text : args.all("--clear")) {
        const int slot = parseNumber("--clear", text, 0, StartPositions::SLOTS - 1);
        StartPositions::clearSlot(game, slot);
        report << "Slot " << slot << ": empty\n";
    }
}

void place(Civ2SavedGame& game, const Arguments& args, std::ostream& report)
{
    // N from 1 to SLOTS.
    const int count = parseNumber("--place", args.value("--place"), 1, StartPositions::SLOTS);
    // D from 1 to 0xFFFF; without --apart, DEFAULT_APART.
    const int apart = args.given("--apart") ? parseNumber("--apart", args.value("--apart"), 1, 0xFFFF)
                                            : StartPositions::DEFAULT_APART;
    const std::vector<StartPositions::Site> sites = StartPositions::place(game, count, apart);
    // One line per site returned, the site's index in the list being its slot.
    for (std::size_t slot = 0; slot < sites.size(); ++slot)
        report << "Slot " << slot << ": " << tileName(sites[slot].x, sites[slot].y) << " (fertility "
               << sites[slot].fertility << ")\n";
}

void starts(const Arguments& args, std::ostream& out)
{
    const std::string file = args.operands[0];
    const bool placing = args.given("--place");
    const bool editing = args.given("--set") || args.given("--clear");
    // Placing rewrites all slots, so mixing it with single-slot edits is refused.
    if (placing && editing)
        throw UsageError("option --place cannot be combined with --set or --clear");
    if (args.given("--apart") && !placing)
        throw UsageError("option --apart needs --place");
    // OUT must be given exactly when something changes; e.g. "starts a.mp b.mp" with no edit and
    // "starts a.mp --place 3" each get their own message.
    if ((placing || editing) != (args.operands.size() == 2))
        throw UsageError(args.operands.size() == 2 ? "starts FILE OUT needs --set, --clear or --place"
                                                   : "starts needs OUT with --set, --clear or --place");
    // Decided from the file name before anything is loaded.
    if (!Civ2SavedGame::isMPFile(file))
        throw UsageError("start positions are a map-only file's (.mp); " + file + " is a saved game");
    GameTarget target;
    // Without OUT the target stays default; it is used only when writing.
    if (args.operands.size() == 2)
        target = gameTarget(args, file, args.operands[1]);

    Civ2SavedGame game;
    loadGame(game, file);
    // Listing returns before anything is written.
    if (!placing && !editing) {
        StartPositions::printSlots(game, out);
        return;
    }
    // Lines are collected rather than printed, so they reach out only through finishWrite.
    std::ostringstream report;
    if (placing)
        place(game, args, report);
    else
        applySets(game, args, report);
    finishWrite(game, target, report.str(), "", out);
}

} // namespace

const CommandSpec STARTS_COMMAND{
    "starts",
    {"FILE.mp [OUT.mp --set SLOT=X,Y... --clear SLOT... | --place N [--apart D]] [--force]"},
    1,
    2,
    "starts needs a FILE",
    {
        {"--set", true, true, "    --set SLOT=X,Y   put start SLOT (0 to 20) on tile X,Y; repeatable\n"},
        {"--clear", true, true, "    --clear SLOT     empty start SLOT; repeatable\n"},
        {"--place", true, false,
         "    --place N        put starts 0 to N-1 on the N best city sites (highest\n"
         "                     stored fertility, above 7) and empty the others\n"},
        {"--apart", true, false, "    --apart D        the sites at least D apart (default 6)\n"},
        FORCE_OPTION,
    },
    "    Lists the 21 start positions of a map-only file: the tile, land or\n"
    "    water, the site's stored fertility and the distance to the nearest\n"
    "    other start. With OUT, sets, clears or places them and writes OUT.\n",
    starts,
};
