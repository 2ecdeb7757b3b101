/*
 * Implements the copy command, which puts one map of SRC into DEST and writes the result to OUT.
 * The map can replace a map, be added as the last map, or go alone into a new map-only file.
 * parseCopyOptions reads Arguments into a CopyOptions and checks the operands for the chosen mode.
 * runCopy then loads SRC, loads DEST unless --new-mp is given, and calls transfer to place the
 * map. After that it optionally refreshes the placed map and hands the target with its report to
 * finishWrite.
 */
#include <ostream>
#include <sstream>

#include "GameWrite.h"
#include "LoadGame.h"
#include "MapCommands.h"
#include "MapTransfer.h"
#include "OverwriteGuard.h"

namespace {

struct CopyOptions {
    std::string source;
    std::string target; // "" with --new-mp
    std::string out;
    // Map indexes default to 0, the first map; they are only parsed here and are checked against
    // the files once these are loaded.
    int fromMap = 0;
    int toMap = 0;
    bool addMap = false;
    bool newMapOnly = false;
    bool refresh = false;
    bool force = false;
};

CopyOptions parseCopyOptions(const Arguments& args)
{
    CopyOptions options;
    options.newMapOnly = args.given("--new-mp");
    options.addMap = args.given("--add-map");
    // At most one of --to-map, --add-map and --new-mp: they pick where the map goes, and --to-map
    // cannot name a place for the other two.
    if (static_cast<int>(options.newMapOnly) + static_cast<int>(options.addMap) +
            static_cast<int>(args.given("--to-map")) > 1)
        throw UsageError("options --to-map, --add-map and --new-mp cannot be combined");
    const std::size_t operands = options.newMapOnly ? 2 : 3;
    // The row allows 2 or 3 operands; the exact count depends on --new-mp, so "copy a b" without
    // it is refused here with the row's own message.
    if (args.operands.size() != operands)
        throw UsageError(options.newMapOnly ? "copy --new-mp needs SRC and OUT.mp, and no DEST"
                                            : "copy needs SRC, DEST and OUT");
    options.source = args.operands[0];
    options.out = args.operands.back();
    if (options.newMapOnly) {
        if (!Civ2SavedGame::isMPFile(options.out))
            throw UsageError("copy --new-mp writes a map-only file: " + options.out + " must end in .mp");
    } else {
        options.target = args.operands[1];
        // DEST, not SRC, must match OUT's kind, since OUT is written in DEST's form.
        requireSameKind(options.target, options.out);
    }
    if (args.given("--from-map"))
        options.fromMap = parseMapNumber(args.value("--from-map"));
    if (args.given("--to-map"))
        options.toMap = parseMapNumber(args.value("--to-map"));
    options.refresh = args.given("--refresh");
    options.force = args.given(FORCE_OPTION.name);
    return options;
}

// Puts the map into target as options ask; returns the index it took.
int transfer(const CopyOptions& options, Civ2SavedGame& target, Civ2SavedGame& source)
{
    try {
        if (options.newMapOnly) {
            MapTransfer::makeMapOnly(target, source, options.fromMap);
            return 0;
        }
        if (options.addMap) {
            MapTransfer::addMap(target, source, options.fromMap);
            return target.getNumMaps() - 1;
        }
        // Only a replaced map needs an existing index in DEST; added and new maps take a place
        // that does not exist yet.
        requireMap(target, options.target, options.toMap);
        MapTransfer::replaceMap(target, options.toMap, source, options.fromMap);
        return options.toMap;
    } catch (const MapTransfer::SizeRefused& refused) {
        throw std::runtime_error("map " + std::to_string(options.fromMap) + " of " + options.source + " is " +
                                 MapTransfer::sizeText(refused.mapSize) + " but the maps of " + options.target +
                                 " are " + MapTransfer::sizeText(refused.gameSize) +
                                 ": a saved game or scenario takes a map of its own size only");
    }
}

void runCopy(const CopyOptions& options, std::ostream& out)
{
    Civ2SavedGame source;
    loadGame(source, options.source);
    // SRC's map is checked before DEST is read, so a bad --from-map fails without loading DEST.
    requireMap(source, options.source, options.fromMap);
    Civ2SavedGame target;
    if (!options.newMapOnly)
        loadGame(target, options.target);
    const int index = transfer(options, target, source);
    // Taken from target after transfer, so --refresh and the seed check act on the map in its new
    // place.
    Civ2Map& placed = *target.getMap(index);
    if (options.refresh)
        MapTransfer::refreshMap(placed);
    std::ostringstream report;
    report << "Copied map " << options.fromMap << " of " << options.source << " ("
           << MapTransfer::sizeText(MapTransfer::sizeOf(source)) << ") to map " << index << " of " << options.out
           << (options.refresh ? ", fertility and bodies refreshed" : "") << "\n";
    const unsigned short sourceSeed = source.getMap(options.fromMap)->getSeed();
    // Reported only when the seeds differ, which the description says happens for a replaced map.
    if (placed.getSeed() != sourceSeed)
        report << "Map " << index << " keeps its resource seed " << placed.getSeed() << " (the source map's is "
               << sourceSeed << "; seed stores another)\n";
    // With --new-mp there is no DEST, so SRC's name goes in the field DEST's name fills otherwise.
    const GameTarget written{options.newMapOnly ? options.source : options.target, options.out, false, options.force};
    finishWrite(target, written, report.str(), "", out);
}

void copy(const Arguments& args, std::ostream& out)
{
    // Every option is parsed and checked before any file is read.
    runCopy(parseCopyOptions(args), out);
}

} // namespace

// Minimum 2 and maximum 3 operands cover both synopsis lines, and parseCopyOptions enforces the
// exact count. Each help string starts at the four-space indent with two or more spaces before its
// text. The manual writer reads such a line as an item, and --refresh's deeper second line as its
// continuation.
const CommandSpec COPY_COMMAND{
    "copy",
    {"SRC DEST OUT [--from-map N] [--to-map M | --add-map] [--refresh] [--force]",
     "SRC OUT.mp --new-mp [--from-map N] [--refresh] [--force]"},
    2,
    3,
    "copy needs SRC, DEST and OUT",
    {
        {"--from-map", true, false, "    --from-map N     the map of SRC to copy (default 0)\n"},
        {"--to-map", true, false, "    --to-map M       the map of DEST it replaces (default 0)\n"},
        {"--add-map", false, false,
         "    --add-map        add it as DEST's last map instead (ToT games only)\n"},
        {"--new-mp", false, false,
         "    --new-mp         make it a map-only file of its own (no DEST)\n"},
        {"--refresh", false, false,
         "    --refresh        store the game's fertility and body numbers on the\n"
         "                     copied map (else they stay as copied)\n"},
        FORCE_OPTION,
    },
    "    Copies the tile records of map N of SRC into DEST and writes the result\n"
    "    to OUT: every other byte of DEST stays as it was, a replaced map keeps\n"
    "    its civilisation views and seed, an added map has none and SRC's seed.\n"
    "    A saved game or scenario takes a map of its own size only; a map-only\n"
    "    DEST takes any size (start positions off the new map are cleared).\n"
    "    The map's index in its body counters follows its new place.\n",
    copy,
};
