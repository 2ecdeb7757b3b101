// The game the page works on: one file opened from the bytes the browser
// read, what the page asks of it (its maps, a map's picture, a tile, the
// analysis), the designer's edits with their undo and redo, and the bytes to
// download, each done by civ2maps's own code so that the page shows and
// writes exactly what the programs do. Holds no browser code: the bindings
// in WebBindings.cpp turn its answers into JavaScript values.
#ifndef CIV2MAPS_WEB_WEBGAME_H
#define CIV2MAPS_WEB_WEBGAME_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "MapPictures.h"
#include "FertilityEdits.h"
#include "Paint.h"
#include "StartPositions.h"
#include "TileEdits.h"
#include "TileSelection.h"
#include "civ2gamebodies.h"
#include "civ2sav.h"

// What the page lists about one map of the open file.
struct WebMapEntry {
    int index = 0;
    int width = 0;   // in columns, two a tile
    int height = 0;  // in rows
    bool flat = false; // a flat map has no seam to cross
};

// A part of a map's picture as the page puts it on its canvas: 4 bytes a
// pixel (red, green, blue, alpha 255), row by row from the top; the same
// colours that civ2maps show --png writes there at the same scale and style.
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

// What one edit did: the tiles it chose, how many of them it changed, and
// every tile whose record it changed (the chosen ones and any it re-rated),
// row by row, for the page to outline.
struct WebEditResult {
    long chosen = 0;
    long changed = 0;
    std::vector<TileSpot> touched;
};

class WebGame {
public:
    // Undo reaches back this many edits; older ones are forgotten, so that
    // the history stays within a bounded multiple of the file's map area.
    static const std::size_t MAX_UNDO_EDITS = EditHistory::DEFAULT_LIMIT;

    // Opens the game held in bytes as civ2maps opens the file named
    // fileName (version 51 included; a name ending in .mp reads a map-only
    // file), through loadGameFrom. Only the last part of fileName after a
    // '/' or '\' is kept, and it names the file in the library's messages.
    // Throws std::runtime_error with civ2maps's message for the same bytes,
    // reason included, when they are not a game it reads (the name alone
    // where civ2maps names the path typed); the game open before stays open then,
    // unchanged, with its history.
    void open(const std::string& fileName, const std::string& bytes);

    bool isOpen() const { return game != nullptr; }
    // The name the open game was read under ("" when none is open).
    const std::string& name() const { return fileName; }

    // The maps of the open game, in file order. Throws std::runtime_error
    // ("No game is open.") when none is open.
    std::vector<WebMapEntry> maps() const;

    // What civ2maps show prints about map mapIndex, the same text. Throws
    // std::runtime_error: no game open, the map not in the file (civ2maps's
    // message), or the library's.
    std::string summary(int mapIndex) const;

    // Makes the picture civ2maps show --png --scale scale --style style
    // [--stale] [--grid gridStep] [--marks] draws of map mapIndex as it is
    // now, for pictureWindow and pictureLegend to draw from, and answers
    // where its parts lie. gridStep is 0 for none, else 1 to MAX_GRID_STEP;
    // marks marks a map-only file's start positions too. The picture stays
    // as made until the next call: edits change it only when the page makes
    // it again. Any size is taken, since the page draws only the part it
    // shows. Throws std::runtime_error: no game open, the map not in the
    // file, a scale or grid step outside civ2maps's range, or the library's
    // (stale tiles of a map without terrain rules); the picture made before
    // stays then.
    PictureGeometry preparePicture(int mapIndex, int scale, PictureStyle style, bool outlineStale,
                                   int gridStep = 0, bool marks = false);

    // Makes the picture preparePicture made last again at scale: from the
    // picture itself, which is quick, where marks show at both scales or at
    // neither, else from the map as preparePicture does (the picture then
    // shows the map as it is now). Throws std::runtime_error: no picture
    // made, a scale outside civ2maps's range, or as preparePicture does;
    // the picture made before stays then.
    PictureGeometry rescalePicture(int scale);

    // The window of width x height pixels at (left, top) of the picture
    // preparePicture made, cut to the picture (so it may be smaller, or
    // empty). Throws std::runtime_error when no picture is made.
    WebPicture pictureWindow(long left, long top, long width, long height) const;

    // The legend strip of the picture preparePicture made, one pixel a
    // legend unit (FertilityPicture::renderLegendUnits). Throws
    // std::runtime_error when no picture is made.
    WebPicture pictureLegend() const;

    // The tile drawn at pixel (px, py) of the picture of map mapIndex at
    // scale, or onMap false where no tile is drawn. Throws as preparePicture
    // does for the game, the map and the scale.
    WebTilePosition tileAt(int mapIndex, int scale, long px, long py) const;

    // The tiles of map mapIndex drawn under the straight stroke from pixel
    // (px0, py0) to pixel (px1, py1) of its picture at scale, each once, in
    // the order the stroke meets them: every pixel of the stroke is looked
    // at, so that a fast mouse skips no tile. Throws as tileAt does.
    std::vector<TileSpot> tilesAlong(int mapIndex, int scale, long px0, long py0, long px1, long py1) const;

    // What civ2maps tile prints about tile (x, y) of map mapIndex, the same
    // text. Throws std::runtime_error with civ2maps tile's messages.
    std::string tile(int mapIndex, int x, int y) const;

    // What civ2maps analyze prints about map mapIndex, the same text. Throws
    // as civ2maps analyze does.
    std::string analysis(int mapIndex) const;

    // Stores fertility value on the tiles of map mapIndex that selection
    // chooses (chooseTiles, as civ2maps set does; no masks), as one edit
    // that undo takes back whole. Throws std::runtime_error: no game open,
    // the map not in the file, value outside 0 to 15, or chooseTiles's
    // refusal; nothing changes then.
    WebEditResult set(int mapIndex, int value, const TileSelection& selection);

    // Refreshes map mapIndex by the game's rule (civ2maps refresh) on the
    // tiles selection chooses, or on the whole map when it is empty, as one
    // edit: each chosen tile stores what a refresh of the whole map gives
    // it. Throws std::runtime_error: no game open, the map not in the file,
    // chooseTiles's refusal, or the library's (no terrain rules for a map
    // above 3); nothing changes then.
    WebEditResult refresh(int mapIndex, const TileSelection& selection);

    // Paints the tiles of map mapIndex that selection chooses with change
    // (designer paint, as civ2maps paint does), as one edit. Throws
    // std::runtime_error: no game open, the map not in the file, a terrain
    // the game cannot hold, an empty change, chooseTiles's refusal, or
    // paint's; nothing changes then.
    WebEditResult paint(int mapIndex, const PaintChange& change, const TileSelection& selection);

    // Takes back the latest edit not taken back, or puts back the latest
    // edit taken back since the last new edit. Answers the map the edit
    // changed, or -1 when there is none to undo or redo (nothing changes).
    // A failure (EditHistory's) changes nothing.
    int undo();
    int redo();
    bool canUndo() const { return history.canUndo(); }
    bool canRedo() const { return history.canRedo(); }

    // The bytes civ2maps set or refresh writes for the open game as edited,
    // under its own name (Civ2SavedGame::saveTo). Throws std::runtime_error:
    // no game open, or saveTo's message. Changes nothing.
    std::string saved() const;

    // ----- The map's settings and new maps (WebGameMaps.cpp) -----

    // The 21 start positions of the open map-only file, as civ2maps starts
    // lists them. Throws std::runtime_error: no game open, or "Start
    // positions are not defined on a .SAV file." for a saved game.
    std::vector<StartPositions::Slot> starts() const;
    // The text civ2maps starts FILE prints. Throws as starts.
    std::string startsText() const;
    // Puts start slot on tile (x, y) (civ2maps starts --set SLOT=X,Y) as one
    // edit that undo takes back; chosen 1, changed 1 unless it stood there.
    // Throws as StartPositions::setSlot (a slot not 0 to 20, a tile off the
    // map) or as starts; nothing changes then.
    WebEditResult setStart(int slot, int x, int y);
    // The resource seed of map mapIndex: its own in a ToT game, else the
    // header's. Throws as summary does for the game and the map.
    int resourceSeed(int mapIndex) const;
    // Stores seed (0 to ResourceSeed::MAX_SEED) as civ2maps seed does (the
    // header's and every map's own), as one edit named by map mapIndex.
    // Throws for a seed out of range or as resourceSeed; nothing changes then.
    WebEditResult storeSeed(int mapIndex, int seed);
    // Makes made the open game, read under fileName (its last part, as
    // open), with no edits to undo: a map made in the page, not yet
    // downloaded. Throws as open does for the name; the game open before
    // stays open then.
    void openMade(const std::string& fileName, std::unique_ptr<Civ2SavedGame> made);

private:
    Civ2SavedGame& openGame() const;
    Civ2Map& mapOf(int mapIndex) const;
    static void checkScale(int scale);
    // Keeps edit in the history and answers what it did: chosen tiles, and
    // changed of them.
    WebEditResult record(TileEdit edit, long chosen, long changed);

    const FertilityPicture& preparedPicture() const;

    std::unique_ptr<Civ2SavedGame> game;
    std::unique_ptr<FertilityPicture> prepared;
    // What the prepared picture was made of, to make it anew at a scale.
    struct PreparedLook {
        int mapIndex = 0;
        PictureStyle style = PictureStyle::FERTILITY;
        bool outlineStale = false;
        int gridStep = 0;
        bool marks = false;
    } preparedLook;
    std::string fileName;
    EditHistory history{MAX_UNDO_EDITS};
    // The body numbering of the map whose tiles were reported last, kept
    // while the game is unchanged: a hover asks for one tile after another,
    // and numbering a large map costs far more than the rest of a report.
    // Dropped by every change of the game (forgetNumbering).
    mutable std::unique_ptr<Civ2GameBodies::Numbering> reportedNumbering;
    mutable int reportedMap = -1;
    void forgetNumbering() const;
};

#endif
