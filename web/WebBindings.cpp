// The page's view of the library: WebGame's calls as JavaScript functions.
// Every call answers with a plain object: its result's fields, or
// { error: message } when the library refused, so that the page shows the
// library's own text and goes on working (a C++ exception reaching
// JavaScript carries no message the page could read).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "TileNames.h"
#include "WebGame.h"
#include "civ2rules.h"
#include "civ2version.h"

using emscripten::val;

namespace {

val failure(const std::string& message)
{
    val answer = val::object();
    answer.set("error", message);
    return answer;
}

// Runs answer and returns its object, or { error } for whatever it threw.
template <typename Answer> val guarded(Answer answer)
{
    try {
        return answer();
    } catch (const std::bad_alloc&) {
        return failure("out of memory");
    } catch (const std::exception& error) {
        return failure(error.what());
    }
}

val textAnswer(const std::string& text)
{
    val answer = val::object();
    answer.set("text", text);
    return answer;
}

PictureStyle styleNamed(const std::string& name)
{
    if (name == "fertility")
        return PictureStyle::FERTILITY;
    if (name == "terrain")
        return PictureStyle::TERRAIN;
    throw std::runtime_error("unknown style " + name + " (fertility or terrain)");
}

// The tiles an edit works on, named by how with its numbers (see
// PageGame::edit).
TileSelection selectionOf(const std::string& how, const std::vector<int>& numbers)
{
    TileSelection selection;
    if (how == "tiles" && numbers.size() % 2 == 0) {
        for (std::size_t i = 0; i < numbers.size(); i += 2)
            selection.tiles.push_back(TileSpot{numbers[i], numbers[i + 1]});
    } else if (how == "area" && numbers.size() == 4) {
        selection.areas.push_back(TileArea{numbers[0], numbers[1], numbers[2], numbers[3]});
    } else if (how == "terrain" && numbers.size() == 1) {
        selection.terrains.push_back(numbers[0]);
    } else if (how != "map" || !numbers.empty()) {
        throw std::runtime_error("cannot choose tiles by " + how + " with " + std::to_string(numbers.size()) +
                                 " numbers");
    }
    return selection;
}

// The terrains' names, by code, for the page's terrain tool.
val terrainNames()
{
    val names = val::array();
    for (int code = 0; code < Civ2TerrainRules::NUM_TERRAIN_TYPES; ++code)
        names.call<void>("push", terrainName(code));
    return names;
}

val editAnswer(const WebEditResult& result)
{
    val answer = val::object();
    answer.set("chosen", static_cast<double>(result.chosen));
    answer.set("changed", static_cast<double>(result.changed));
    return answer;
}

class PageGame {
public:
    PageGame() = default;

    // The library's version, which the page names beside its licence.
    static std::string version() { return CIV2MAPS_VERSION; }

    // { name, maps: [{ index, width, height }] } for the opened game.
    val open(const std::string& fileName, const std::string& bytes)
    {
        return guarded([&] {
            game.open(fileName, bytes);
            val answer = val::object();
            answer.set("name", game.name());
            answer.set("maps", mapList());
            return answer;
        });
    }

    val summary(int mapIndex) const
    {
        return guarded([&] { return textAnswer(game.summary(mapIndex)); });
    }

    // { width, height, pixels: Uint8ClampedArray of RGBA }, ready for ImageData.
    val draw(int mapIndex, int scale, const std::string& style, bool outlineStale) const
    {
        return guarded([&] {
            const WebPicture picture = game.draw(mapIndex, scale, styleNamed(style), outlineStale);
            val answer = val::object();
            answer.set("width", static_cast<double>(picture.width));
            answer.set("height", static_cast<double>(picture.height));
            // A copy owned by JavaScript: a view of the module's memory would
            // go stale when the memory grows.
            const val view(emscripten::typed_memory_view(picture.rgba.size(), picture.rgba.data()));
            answer.set("pixels", val::global("Uint8ClampedArray").new_(view));
            return answer;
        });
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

    // { chosen, changed } for an edit of map mapIndex: "set" stores
    // fertility value, "refresh" rates by the game's rule (value unused), on
    // the tiles chosen by how: "tiles" lists them flat in numbers as
    // [x0, y0, x1, y1, ...] (a brush stroke, one edit), "area" is the
    // rectangle [x0, y0, x1, y1] as civ2fert set --area chooses it (x0 > x1
    // crosses a round map's seam), "terrain" is [code] (0 to 10), "map" is
    // every tile (refresh only).
    val edit(const std::string& action, int mapIndex, int value, const std::string& how, const val& numbers)
    {
        return guarded([&] {
            const TileSelection selection = selectionOf(how, emscripten::vecFromJSArray<int>(numbers));
            if (action == "refresh")
                return editAnswer(game.refresh(mapIndex, selection));
            if (action != "set")
                throw std::runtime_error("unknown edit " + action + " (set or refresh)");
            if (selection.empty())
                throw std::runtime_error("set needs the tiles to store the value on");
            return editAnswer(game.set(mapIndex, value, selection));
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
    val historyAnswer(int mapIndex) const
    {
        val answer = val::object();
        answer.set("map", mapIndex);
        answer.set("canUndo", game.canUndo());
        answer.set("canRedo", game.canRedo());
        return answer;
    }

    val mapList() const
    {
        val list = val::array();
        for (const WebMapEntry& entry : game.maps()) {
            val item = val::object();
            item.set("index", entry.index);
            item.set("width", entry.width);
            item.set("height", entry.height);
            list.call<void>("push", item);
        }
        return list;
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
        .function("draw", &PageGame::draw)
        .function("tileAt", &PageGame::tileAt)
        .function("tile", &PageGame::tile)
        .function("analysis", &PageGame::analysis)
        .function("edit", &PageGame::edit)
        .function("undo", &PageGame::undo)
        .function("redo", &PageGame::redo)
        .function("history", &PageGame::history)
        .function("saved", &PageGame::saved)
        .class_function("version", &PageGame::version);
    emscripten::function("terrainNames", &terrainNames);
}
