// The page's view of the library: WebGame's calls as JavaScript functions.
// Every call answers with a plain object: its result's fields, or
// { error: message } when the library refused, so that the page shows the
// library's own text and goes on working (a C++ exception reaching
// JavaScript carries no message the page could read).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "WebGame.h"

using emscripten::val;

namespace {

// Games are staged in a folder of their own in the in-memory file system,
// and named relative to it, so that a game named like one of the system's
// folders (tmp, dev) can be staged and messages name the file as the
// designer knows it.
const char* const STAGING_FOLDER = "/games";

void enterStagingFolder()
{
    mkdir(STAGING_FOLDER, 0700);
    if (chdir(STAGING_FOLDER) != 0)
        throw std::runtime_error("cannot prepare the page's file storage");
}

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

class PageGame {
public:
    PageGame() { enterStagingFolder(); }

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

private:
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
        .function("analysis", &PageGame::analysis);
}
