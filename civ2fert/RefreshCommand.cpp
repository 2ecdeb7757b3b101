#include "RefreshCommand.h"

#include <vector>

#include "LoadGame.h"
#include "WriteFile.h"
#include "civ2sav.h"

namespace {

FertilityModel parseModel(const std::string& text)
{
    if (text == "game")
        return FertilityModel::GAME;
    if (text == "simple")
        return FertilityModel::SIMPLE;
    throw UsageError("invalid value '" + text + "' for --model (expected game or simple)");
}

void refresh(const Arguments& args, std::ostream& out)
{
    runRefresh(parseRefreshOptions(args), out);
}

} // namespace

const CommandSpec REFRESH_COMMAND{
    "refresh",
    {"FILE OUT [--map N] [--model game|simple]"},
    2,
    2,
    "refresh needs FILE and OUT",
    {
        {"--map", true, false, ""},
        {"--model", true, false,
         "    --model game     (default) the game's own rule, what the game itself\n"
         "                     stores: grassland and plains rated 8 to 15 from the\n"
         "                     tiles around them (special resources and rivers\n"
         "                     included), every other terrain 0; 8 less near a city\n"
         "    --model simple   the library's simple model (calcFertility, then\n"
         "                     adjustFertility): every tile rated 8 to 15\n"},
    },
    "    Recomputes the fertility of every tile of map N (default: every map),\n"
    "    lowers it near cities, and writes the result to OUT, which may be FILE\n"
    "    itself. OUT is replaced only once it is completely written; nothing\n"
    "    but fertility values changes.\n",
    refresh,
};

RefreshOptions parseRefreshOptions(const Arguments& args)
{
    RefreshOptions options;
    options.file = args.operands[0];
    options.out = args.operands[1];
    if (args.given("--map")) {
        options.mapIndex = parseMapNumber(args.value("--map"));
        options.allMaps = false;
    }
    if (args.given("--model"))
        options.model = parseModel(args.value("--model"));
    requireSameKind(options.file, options.out);
    return options;
}

void runRefresh(const RefreshOptions& options, std::ostream& out)
{
    Civ2SavedGame game;
    loadGame(game, options.file);
    if (!options.allMaps)
        requireMap(game, options.file, options.mapIndex);
    const std::vector<MapRefresh> results = refreshFertility(game, options.allMaps, options.mapIndex, options.model);
    writeGame(game, options.out);

    long changed = 0;
    for (const MapRefresh& result : results) {
        out << "Map " << result.mapIndex << ": " << result.changed << " of " << result.tiles << " tiles changed\n";
        changed += result.changed;
    }
    out << changed << " tiles changed; wrote " << options.out << "\n";
}
