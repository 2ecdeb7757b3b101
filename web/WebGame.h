// The game the page works on: one file opened from the bytes the browser
// read, and what the page asks of it (its maps, a map's picture, a tile, the
// analysis), each answered by civ2fert's own code so that the page shows
// exactly what the programs show. Holds no browser code: the bindings in
// WebBindings.cpp turn its answers into JavaScript values.
#ifndef CIV2MAPS_WEB_WEBGAME_H
#define CIV2MAPS_WEB_WEBGAME_H

#include <memory>
#include <string>
#include <vector>

#include "FertilityPicture.h"
#include "civ2sav.h"

// What the page lists about one map of the open file.
struct WebMapEntry {
    int index = 0;
    int width = 0;   // in columns, two a tile
    int height = 0;  // in rows
};

// A map's picture as the page puts it on its canvas: 4 bytes a pixel (red,
// green, blue, alpha 255), row by row from the top; the same colours that
// civ2fert show --png writes at the same scale and style.
struct WebPicture {
    long width = 0;
    long height = 0;
    std::vector<unsigned char> rgba;
};

// A tile found under a point of the picture.
struct WebTilePosition {
    bool onMap = false; // false for the legend, the background and beyond
    int x = 0;
    int y = 0;
};

class WebGame {
public:
    // Pictures are refused beyond this many pixels (a browser's canvas holds
    // no more than about this many, and the page keeps one picture at a time).
    static const long MAX_PAGE_PIXELS = 64L * 1024 * 1024;

    // Opens the game held in bytes as civ2fert opens the file named
    // fileName (version 51 included; a name ending in .mp reads a map-only
    // file). Only the last part of fileName after a '/' is kept, and it names
    // the file in the library's messages. Throws std::runtime_error with the
    // library's message when the bytes are not a game it reads; the game
    // open before stays open then, unchanged.
    void open(const std::string& fileName, const std::string& bytes);

    bool isOpen() const { return game != nullptr; }
    // The name the open game was read under ("" when none is open).
    const std::string& name() const { return fileName; }

    // The maps of the open game, in file order. Throws std::runtime_error
    // ("No game is open.") when none is open.
    std::vector<WebMapEntry> maps() const;

    // What civ2fert show prints about map mapIndex, the same text. Throws
    // std::runtime_error: no game open, the map not in the file (civ2fert's
    // message), or the library's.
    std::string summary(int mapIndex) const;

    // The picture civ2fert show --png --scale scale --style style [--stale]
    // draws of map mapIndex. Throws std::runtime_error: no game open, the
    // map not in the file, a scale outside civ2fert's range, a picture over
    // MAX_PAGE_PIXELS, or the library's (stale tiles of a map without terrain
    // rules). Changes nothing.
    WebPicture draw(int mapIndex, int scale, PictureStyle style, bool outlineStale) const;

    // The tile drawn at pixel (px, py) of the picture of map mapIndex at
    // scale, or onMap false where no tile is drawn. Throws as draw does for
    // the game, the map and the scale.
    WebTilePosition tileAt(int mapIndex, int scale, long px, long py) const;

    // What civ2fert tile prints about tile (x, y) of map mapIndex, the same
    // text. Throws std::runtime_error with civ2fert tile's messages.
    std::string tile(int mapIndex, int x, int y) const;

    // What civ2fert analyze prints about map mapIndex, the same text. Throws
    // as civ2fert analyze does.
    std::string analysis(int mapIndex) const;

private:
    Civ2SavedGame& openGame() const;
    Civ2Map& mapOf(int mapIndex) const;
    static void checkScale(int scale);

    std::unique_ptr<Civ2SavedGame> game;
    std::string fileName;
};

#endif
