/*
 * The tile command reads FILE and the tile either as two operands X Y or as one "X,Y", plus --map,
 * then loads the game, checks the map exists and prints tileReport for that tile. Parsing and
 * running are separate steps joined by tile, the handler in TILE_COMMAND.
 */
#include "TileCommand.h"

#include <string>

#include "LoadGame.h"
#include "TileReport.h"

namespace {

// "X,Y" as one operand, as set's --tile takes it.
void splitTileOperand(const std::string& text, int& x, int& y)
{
    // Splits at the first comma: "10,20" gives X "10" and Y "20"; "10,20,30" passes "20,30" as Y,
    // which parseCoordinate judges.
    const std::size_t comma = text.find(',');
    // One message covers both forms, since a single operand without a comma fits neither.
    if (comma == std::string::npos)
        throw UsageError("tile needs FILE, X and Y (or FILE X,Y)");
    x = parseCoordinate("X", text.substr(0, comma));
    y = parseCoordinate("Y", text.substr(comma + 1));
}

void tile(const Arguments& args, std::ostream& out)
{
    runTile(parseTileOptions(args), out);
}

} // namespace

const CommandSpec TILE_COMMAND{
    "tile",
    {"FILE X Y [--map N]", "FILE X,Y [--map N]"},
    2,
    3,
    "tile needs FILE, X and Y",
    {{"--map", true, false, ""}},
    "    Prints everything tile X,Y (game coordinates, X + Y even) of map N holds,\n"
    "    one field a line: terrain, river, resource hidden, improvements, city\n"
    "    radius (the civilisation whose city reaches the tile, when one does),\n"
    "    body counter (beside the counter the game's numbering of the map's\n"
    "    bodies gives it, in the form the map's counters follow: as a\n"
    "    generated world or as a drawn map), visibility, owner and stored\n"
    "    fertility; then whether it has a special resource, and the game's own\n"
    "    rating of it before and after a city within distance 3 lowers it.\n",
    tile,
};

TileOptions parseTileOptions(const Arguments& args)
{
    TileOptions options;
    options.file = args.operands[0];
    // The command row allows two or three operands, so two means the "X,Y" form.
    if (args.operands.size() == 2) {
        splitTileOperand(args.operands[1], options.x, options.y);
    } else {
        options.x = parseCoordinate("X", args.operands[1]);
        options.y = parseCoordinate("Y", args.operands[2]);
    }
    options.mapIndex = mapNumberOf(args);
    return options;
}

void runTile(const TileOptions& options, std::ostream& out)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    requireMap(game, options.file, options.mapIndex);
    // The coordinates go to tileReport as given; it decides whether they lie on the map.
    out << tileReport(game, options.mapIndex, options.x, options.y);
}
