// The page's view of the library: WebGame's calls as JavaScript functions,
// each answering as WebAnswers.h says.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "MapPictures.h"
#include "Paint.h"
#include "TileNames.h"
#include "WebAnswers.h"
#include "WebGame.h"
#include "civ2gamefert.h"
#include "civ2rules.h"
#include "civ2version.h"

using emscripten::val;
using namespace web_answers;

namespace {

// The picture styles by the names the page and civ2maps show --style use.
const std::pair<const char*, PictureStyle> STYLES[] = {
    {"fertility", PictureStyle::FERTILITY},
    {"terrain", PictureStyle::TERRAIN},
};

PictureStyle styleNamed(const std::string& name)
{
    for (const auto& style : STYLES)
        if (name == style.first)
            return style.second;
    throw std::runtime_error("unknown style " + name + " (fertility or terrain)");
}

// The whole numbers of array field name of object, count of them (any
// even count when count is 0).
std::vector<int> wholeNumbers(const val& object, const char* name, std::size_t count)
{
    const val field = object[name];
    if (!val::global("Array").call<bool>("isArray", field))
        throw std::runtime_error(std::string("the edit's ") + name + " must be a list of whole numbers");
    val numbers = val::object();
    std::vector<int> found;
    const int length = field["length"].as<int>();
    for (int i = 0; i < length; ++i) {
        numbers.set("n", field[i]);
        found.push_back(wholeNumber(numbers, "n"));
    }
    if (count != 0 ? found.size() != count : found.size() % 2 != 0)
        throw std::runtime_error(std::string("the edit's ") + name + " has " + std::to_string(found.size()) +
                                 " numbers");
    return found;
}

// The tiles an edit request chooses (see PageGame::edit): each field given
// narrows the others, as civ2maps's WHERE options do.
TileSelection selectionOf(const val& request)
{
    TileSelection selection;
    if (given(request, "tiles")) {
        const std::vector<int> numbers = wholeNumbers(request, "tiles", 0);
        for (std::size_t i = 0; i < numbers.size(); i += 2)
            selection.tiles.push_back(TileSpot{numbers[i], numbers[i + 1]});
        if (selection.tiles.empty())
            throw std::runtime_error("the edit's tiles are empty");
    }
    if (given(request, "area")) {
        const std::vector<int> n = wholeNumbers(request, "area", 4);
        selection.areas.push_back(TileArea{n[0], n[1], n[2], n[3]});
    }
    if (given(request, "terrain"))
        selection.terrains.push_back(wholeNumber(request, "terrain"));
    if (given(request, "line")) {
        const std::vector<int> n = wholeNumbers(request, "line", 4);
        selection.lines.push_back(TileLine{TileSpot{n[0], n[1]}, TileSpot{n[2], n[3]}});
    }
    if (given(request, "fill")) {
        const std::vector<int> n = wholeNumbers(request, "fill", 2);
        selection.fills.push_back(TileSpot{n[0], n[1]});
    }
    return selection;
}

// The improvements named in list field name of paint, as bits.
unsigned char improvementsOf(const val& paint, const char* name)
{
    unsigned char bits = 0;
    if (!given(paint, name))
        return bits;
    const std::vector<std::string> names = emscripten::vecFromJSArray<std::string>(paint[name]);
    for (const std::string& improvement : names) {
        const unsigned char bit = improvementMask(improvement);
        if ((bit & PAINTED_IMPROVEMENTS) == 0)
            throw std::runtime_error("unknown improvement '" + improvement + "'");
        bits |= bit;
    }
    return bits;
}

PaintChange paintChangeOf(const val& request)
{
    if (!given(request, "paint"))
        throw std::runtime_error("a paint needs its paint field");
    const val paint = request["paint"];
    PaintChange change;
    if (given(paint, "terrain"))
        change.terrain = wholeNumber(paint, "terrain");
    if (given(paint, "river"))
        change.river = paint["river"].as<bool>();
    if (given(paint, "resourceHidden"))
        change.resourceHidden = paint["resourceHidden"].as<bool>();
    change.add = improvementsOf(paint, "add");
    change.remove = improvementsOf(paint, "remove");
    change.keepFertility = given(paint, "keepFertility") && paint["keepFertility"].as<bool>();
    change.keepBodies = given(paint, "keepBodies") && paint["keepBodies"].as<bool>();
    return change;
}

val namesOf(const std::vector<std::string>& names)
{
    val list = val::array();
    for (const std::string& name : names)
        list.call<void>("push", name);
    return list;
}

// colour as CSS writes it: "#rrggbb".
std::string cssColour(const Rgb& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

// The page's limits and names, from the code that enforces them.
val limits()
{
    val answer = val::object();
    answer.set("minScale", MIN_SCALE);
    answer.set("maxScale", MAX_SCALE);
    answer.set("minFertility", 0);
    answer.set("maxFertility", Civ2Map::MAX_FERTILITY);
    answer.set("maxGridStep", MAX_GRID_STEP);
    std::vector<std::string> styles;
    for (const auto& style : STYLES)
        styles.push_back(style.first);
    answer.set("styles", namesOf(styles));
    std::vector<std::string> terrains;
    for (int code = 0; code < Civ2TerrainRules::NUM_TERRAIN_TYPES; ++code)
        terrains.push_back(terrainName(code));
    answer.set("terrains", namesOf(terrains));
    // The terrain style's colours, for the paint palette's swatches.
    std::vector<std::string> colours;
    for (int code = 0; code < Civ2TerrainRules::NUM_TERRAIN_TYPES; ++code)
        colours.push_back(cssColour(terrainColour(code)));
    answer.set("terrainColours", namesOf(colours));
    answer.set("lastTerrainCode", LAST_TERRAIN_CODE);
    answer.set("lastTotTerrainCode", LAST_TOT_TERRAIN_CODE);
    std::vector<std::string> improvements;
    for (unsigned bit = 1; bit < 256; bit <<= 1)
        if ((bit & PAINTED_IMPROVEMENTS) != 0)
            improvements.push_back(improvementNames(static_cast<unsigned char>(bit)));
    answer.set("improvements", namesOf(improvements));
    // A terrain change re-rates tiles this many columns and rows away.
    answer.set("ratedReach", 2 * Civ2GameFertility::RATED_DISTANCE);
    return answer;
}

// The terrains' names, by code, for the page's terrain tool.
val terrainNames()
{
    return limits()["terrains"];
}

class PageGame {
public:
    PageGame() = default;

    // The library's version, which the page names beside its licence.
    static std::string version() { return CIV2MAPS_VERSION; }

    // The game itself, for the bindings of WebMaking.cpp; owned here.
    WebGame* core() { return &game; }

    // { name, maps: [{ index, width, height }] } for the opened game.
    val open(const std::string& fileName, const std::string& bytes)
    {
        return guarded([&] {
            game.open(fileName, bytes);
            val answer = val::object();
            answer.set("name", game.name());
            answer.set("maps", mapList(game));
            return answer;
        });
    }

    val summary(int mapIndex) const
    {
        return guarded([&] { return textAnswer(game.summary(mapIndex)); });
    }

    // Makes the picture the page draws from (WebGame::preparePicture), and
    // answers where its parts lie: { width, height } of the map with the
    // grid's labels (the part that scrolls), { mapWidth, mapHeight },
    // legendUnit. gridStep and marks as civ2maps show --grid and --marks.
    val preparePicture(int mapIndex, int scale, const std::string& style, bool outlineStale, int gridStep,
                       bool marks)
    {
        return guarded([&] {
            return layoutAnswer(
                game.preparePicture(mapIndex, scale, styleNamed(style), outlineStale, gridStep, marks));
        });
    }

    // The picture made last at another scale (WebGame::rescalePicture),
    // answered as preparePicture answers.
    val rescalePicture(int scale)
    {
        return guarded([&] { return layoutAnswer(game.rescalePicture(scale)); });
    }

    // { width, height, pixels: Uint8ClampedArray of RGBA }, ready for
    // ImageData: the window of the picture made at (left, top), cut to it.
    val pictureWindow(double left, double top, double width, double height) const
    {
        return guarded([&] {
            return pictureAnswer(game.pictureWindow(static_cast<long>(left), static_cast<long>(top),
                                                    static_cast<long>(width), static_cast<long>(height)));
        });
    }

    // The same for the legend strip, one pixel a legend unit.
    val pictureLegend() const
    {
        return guarded([&] { return pictureAnswer(game.pictureLegend()); });
    }

    // { onMap, x, y } for the tile under pixel (px, py).
    val tileAt(int mapIndex, int scale, double px, double py) const
    {
        return guarded([&] {
            const WebTilePosition position =
                game.tileAt(mapIndex, scale, static_cast<long>(px), static_cast<long>(py));
            val answer = val::object();
            answer.set("onMap", position.onMap);
            answer.set("x", position.x);
            answer.set("y", position.y);
            return answer;
        });
    }

    val tile(int mapIndex, int x, int y) const
    {
        return guarded([&] { return textAnswer(game.tile(mapIndex, x, y)); });
    }

    val analysis(int mapIndex) const
    {
        return guarded([&] { return textAnswer(game.analysis(mapIndex)); });
    }

    // The tiles under a stroke of the picture from one pixel to another,
    // flat as [x0, y0, x1, y1, ...] in the order met (WebGame::tilesAlong).
    val tilesAlong(int mapIndex, int scale, double px0, double py0, double px1, double py1) const
    {
        return guarded([&] {
            val answer = val::object();
            answer.set("tiles", tileList(game.tilesAlong(mapIndex, scale, static_cast<long>(px0),
                                                         static_cast<long>(py0), static_cast<long>(px1),
                                                         static_cast<long>(py1))));
            return answer;
        });
    }

    // { chosen, changed, tiles } for one edit described by request (an
    // EditRequest of civ2maps.d.ts): its action, "set" (store value),
    // "refresh" (the game's rule; no tiles chosen means the whole map) or
    // "paint" (request.paint's change); its map; and the tiles, chosen as
    // civ2maps's WHERE options choose them: tiles flat as [x0, y0, ...],
    // area [x0, y0, x1, y1] (x0 > x1 crosses a round map's seam), terrain a
    // code, line [x0, y0, x1, y1], fill [x, y]; fields given narrow each
    // other. tiles in the answer are those whose record changed.
    val edit(const val& request)
    {
        return guarded([&] {
            if (request.typeOf().as<std::string>() != "object" || request.isNull())
                throw std::runtime_error("an edit is an object");
            const std::string action = given(request, "action") ? request["action"].as<std::string>() : "";
            const int mapIndex = wholeNumber(request, "map");
            const TileSelection selection = selectionOf(request);
            if (action == "refresh")
                return editAnswer(game.refresh(mapIndex, selection));
            if (action != "set" && action != "paint")
                throw std::runtime_error("unknown edit " + action + " (set, refresh or paint)");
            if (selection.empty())
                throw std::runtime_error(action + " needs the tiles to change");
            if (action == "paint")
                return editAnswer(game.paint(mapIndex, paintChangeOf(request), selection));
            if (!given(request, "value"))
                throw std::runtime_error("set needs a fertility value");
            return editAnswer(game.set(mapIndex, wholeNumber(request, "value"), selection));
        });
    }

    // { map } of the edit taken back or put back (-1 for none), with the
    // history's state.
    val undo()
    {
        return guarded([&] { return historyAnswer(game.undo()); });
    }
    val redo()
    {
        return guarded([&] { return historyAnswer(game.redo()); });
    }
    val history() const { return historyAnswer(-1); }

    // { name, bytes: Uint8Array } of the game as edited, to download.
    val saved() const
    {
        return guarded([&] {
            const std::string bytes = game.saved();
            val answer = val::object();
            answer.set("name", game.name());
            const val view(emscripten::typed_memory_view(bytes.size(),
                                                         reinterpret_cast<const unsigned char*>(bytes.data())));
            answer.set("bytes", val::global("Uint8Array").new_(view));
            return answer;
        });
    }

private:
    static val layoutAnswer(const PictureGeometry& geometry)
    {
        val answer = val::object();
        answer.set("width", static_cast<double>(geometry.mapPixelWidth + geometry.labelColumnWidth));
        answer.set("height", static_cast<double>(geometry.mapPixelHeight + geometry.labelStripHeight));
        answer.set("mapWidth", static_cast<double>(geometry.mapPixelWidth));
        answer.set("mapHeight", static_cast<double>(geometry.mapPixelHeight));
        answer.set("legendUnit", geometry.legendUnit);
        return answer;
    }

    val historyAnswer(int mapIndex) const
    {
        val answer = val::object();
        answer.set("map", mapIndex);
        answer.set("canUndo", game.canUndo());
        answer.set("canRedo", game.canRedo());
        return answer;
    }

    WebGame game;
};

} // namespace

EMSCRIPTEN_BINDINGS(civ2maps_page)
{
    emscripten::class_<PageGame>("PageGame")
        .constructor<>()
        .function("open", &PageGame::open)
        .function("summary", &PageGame::summary)
        .function("preparePicture", &PageGame::preparePicture)
        .function("rescalePicture", &PageGame::rescalePicture)
        .function("pictureWindow", &PageGame::pictureWindow)
        .function("pictureLegend", &PageGame::pictureLegend)
        .function("tileAt", &PageGame::tileAt)
        .function("tilesAlong", &PageGame::tilesAlong)
        .function("tile", &PageGame::tile)
        .function("analysis", &PageGame::analysis)
        .function("edit", &PageGame::edit)
        .function("undo", &PageGame::undo)
        .function("redo", &PageGame::redo)
        .function("history", &PageGame::history)
        .function("saved", &PageGame::saved)
        .function("core", &PageGame::core, emscripten::allow_raw_pointers())
        .class_function("version", &PageGame::version);
    emscripten::function("terrainNames", &terrainNames);
    emscripten::function("limits", &limits);
}
