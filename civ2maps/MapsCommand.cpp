/*
 * The maps command either lists every map of a game file or, given OUT with --remove-map or
 * --move-map, removes or moves one map and writes the result. maps checks which operands and
 * options go together and parses the map numbers before FILE is loaded. It then checks that the
 * named maps exist, lets MapTransfer do the change and writes through finishWrite. listMaps serves
 * both paths: it lists FILE when nothing changes, and the changed game under OUT's name after a
 * write.
 */
#include <ostream>

#include "GameWrite.h"
#include "LoadGame.h"
#include "MapCommands.h"
#include "OverwriteGuard.h"
#include "MapTransfer.h"
#include "civ2analysis.h"

namespace {

// The header line gives the version, or map-only, the map count ("1 map", "2 maps"), the size and
// the header seed; then one line per map from its analysis. file is only the name printed.
void listMaps(Civ2SavedGame& game, const std::string& file, std::ostream& out)
{
    out << "File: " << file << " (" << (game.isMapOnly() ? "map-only" : game.getVersionString()) << "), " << game.getNumMaps()
        << (game.getNumMaps() == 1 ? " map" : " maps") << " of " << MapTransfer::sizeText(MapTransfer::sizeOf(game))
        << " (game coordinates), header seed " << game.getSeed() << "\n";
    for (int index = 0; index < game.getNumMaps(); ++index) {
        const Civ2Map& map = *game.getMap(index);
        const Civ2Analysis::MapAnalysis analysis = Civ2Analysis::analyseMap(map);
        out << "Map " << index << ": " << analysis.landTiles << " of " << analysis.tiles << " tiles land, seed "
            << map.getSeed() << ", " << MapTransfer::tilesWithOtherIndex(map)
            << " tiles with another map's index in their body counter\n";
    }
}

// "N,M" for --move-map.
void parseMove(const std::string& text, int& from, int& to)
{
    // Splits at the first comma, so "2,0" gives from 2 and to 0; each side goes through
    // parseMapNumber.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        throw UsageError("invalid value '" + text + "' for --move-map (expected N,M)");
    from = parseMapNumber(text.substr(0, comma));
    to = parseMapNumber(text.substr(comma + 1));
}

void maps(const Arguments& args, std::ostream& out)
{
    const std::string file = args.operands[0];
    const bool remove = args.given("--remove-map");
    const bool move = args.given("--move-map");
    if (remove && move)
        throw UsageError("options --remove-map and --move-map cannot be combined");
    // A change option must come exactly when OUT does. FILE OUT with neither option gets the first
    // message; FILE with --remove-map gets the second.
    if ((remove || move) != (args.operands.size() == 2))
        throw UsageError(args.operands.size() == 2 ? "maps FILE OUT needs --remove-map N or --move-map N,M"
                                                   : "maps needs OUT with --remove-map or --move-map");
    // to stays 0 unless --move-map sets it; removal reads only from.
    int from = 0;
    int to = 0;
    if (remove)
        from = parseMapNumber(args.value("--remove-map"));
    if (move)
        parseMove(args.value("--move-map"), from, to);
    // The write target is set up from OUT before FILE is loaded.
    GameTarget target;
    if (args.operands.size() == 2)
        target = gameTarget(args, file, args.operands[1]);

    Civ2SavedGame game;
    loadGame(game, file);
    // Listing alone writes nothing.
    if (!remove && !move) {
        listMaps(game, file, out);
        return;
    }
    // Both map numbers are checked against the loaded game before anything is changed.
    requireMap(game, file, from);
    if (move)
        requireMap(game, file, to);
    if (remove)
        MapTransfer::removeMap(game, from);
    else
        MapTransfer::moveMap(game, from, to);
    const std::string done = remove ? "Removed map " + std::to_string(from)
                                    : "Moved map " + std::to_string(from) + " to " + std::to_string(to);
    finishWrite(game, target, "", done, out);
    // Lists the changed game held in memory, under OUT's name, so the new order is shown.
    listMaps(game, target.out, out);
}

} // namespace

// The command table row: its name, usage line, one or two operands, the message when FILE is
// missing, its options, its help and its handler.
const CommandSpec MAPS_COMMAND{
    "maps",
    {"FILE [OUT --remove-map N | --move-map N,M] [--force]"},
    1,
    2,
    "maps needs a FILE",
    {
        {"--remove-map", true, false, "    --remove-map N   remove map N of a ToT game\n"},
        {"--move-map", true, false,
         "    --move-map N,M   move map N of a ToT game to place M, the maps between\n"
         "                     shifting by one\n"},
        FORCE_OPTION,
    },
    "    Lists the maps of FILE: size, land, seed, and tiles whose body counter\n"
    "    holds another map's index. With OUT, removes or moves a map of a ToT\n"
    "    game and writes the result to OUT; each map keeps its views and seed,\n"
    "    and the index in its body counters follows its new place.\n",
    maps,
};
