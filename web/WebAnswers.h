// How the page's bindings answer JavaScript: a plain object with the
// result's fields, or { error: message } when the library refused, so that
// the page shows the library's own text and goes on working (a C++
// exception reaching JavaScript carries no message the page could read).
// Shared by the blocks of bindings (WebBindings.cpp, WebMaking.cpp).
#ifndef CIV2MAPS_WEB_WEBANSWERS_H
#define CIV2MAPS_WEB_WEBANSWERS_H

#include <emscripten/val.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "WebGame.h"

namespace web_answers {

using emscripten::val;

// { error: message }.
inline val failure(const std::string& message)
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

// { text }.
inline val textAnswer(const std::string& text)
{
    val answer = val::object();
    answer.set("text", text);
    return answer;
}

// Whether object has field name, neither undefined nor null.
inline bool given(const val& object, const char* name)
{
    return !object[name].isUndefined() && !object[name].isNull();
}

// The whole number in field name of object, which must be there. Throws
// "OWNER NAME must be a whole number" (owner: "the edit's", "the map's").
inline int wholeNumber(const val& object, const char* name, const std::string& owner = "the edit's")
{
    const val field = object[name];
    if (field.typeOf().as<std::string>() != "number" || !val::global("Number").call<bool>("isInteger", field))
        throw std::runtime_error(owner + " " + name + " must be a whole number");
    return field.as<int>();
}

// Tiles flat as [x0, y0, x1, y1, ...]: made in one copy, since a call into
// JavaScript for each number costs more than the edit itself on a large map.
inline val tileList(const std::vector<TileSpot>& tiles)
{
    std::vector<int> flat;
    flat.reserve(tiles.size() * 2);
    for (const TileSpot& tile : tiles) {
        flat.push_back(tile.x);
        flat.push_back(tile.y);
    }
    const val view(emscripten::typed_memory_view(flat.size(), flat.data()));
    return val::global("Array").call<val>("from", view);
}

// { chosen, changed, tiles } of one edit.
inline val editAnswer(const WebEditResult& result)
{
    val answer = val::object();
    answer.set("chosen", static_cast<double>(result.chosen));
    answer.set("changed", static_cast<double>(result.changed));
    answer.set("tiles", tileList(result.touched));
    return answer;
}

// [{ index, width, height, flat }] of the open game's maps.
inline val mapList(const WebGame& game)
{
    val list = val::array();
    for (const WebMapEntry& entry : game.maps()) {
        val item = val::object();
        item.set("index", entry.index);
        item.set("width", entry.width);
        item.set("height", entry.height);
        item.set("flat", entry.flat);
        list.call<void>("push", item);
    }
    return list;
}

// { width, height, pixels: Uint8ClampedArray of RGBA }, ready for ImageData:
// a copy owned by JavaScript, since a view of the module's memory would go
// stale when the memory grows.
inline val pictureAnswer(const WebPicture& picture)
{
    val answer = val::object();
    answer.set("width", static_cast<double>(picture.width));
    answer.set("height", static_cast<double>(picture.height));
    const val view(emscripten::typed_memory_view(picture.rgba.size(), picture.rgba.data()));
    answer.set("pixels", val::global("Uint8ClampedArray").new_(view));
    return answer;
}

} // namespace web_answers

#endif
