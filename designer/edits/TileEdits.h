// Edits of a map's tiles as whole records: each edit keeps, for every tile
// record it changed, the six bytes before and after, and the civilisation
// views of that record, so that undo and redo put back exactly the bytes
// there were. An edit is built by running a change on the map and comparing
// the records with what they held before; its memory is one entry per
// changed record, and building it takes one table of the map's tiles for as
// long as the change runs. An edit may instead change what the game holds
// beside its tiles (start positions, resource seeds), kept whole before and
// after.
#ifndef CIV2DESIGNER_TILEEDITS_H
#define CIV2DESIGNER_TILEEDITS_H

#include <cstddef>
#include <functional>
#include <vector>

#include "civ2map.h"
#include "civ2sav.h"
#include "civ2wholemap.h"

// One record of a map as an edit keeps it: the six bytes and the seven
// civilisations' views (all 0 on a map without views).
struct TileRecord {
    Civ2Map::TerrainCell cell{};
    unsigned char views[Civ2Map::NUM_CIV_VIEWS] = {};

    bool operator==(const TileRecord& other) const;
    bool operator!=(const TileRecord& other) const { return !(*this == other); }
};

// The record of (x, y) of map, its views included when the map has them.
// Fails as Civ2Map::getRecord.
TileRecord readRecord(const Civ2Map& map, int x, int y);
// Stores record on (x, y) of map, its views when the map has them. Fails as
// Civ2Map::getRecord, before anything is written.
void writeRecord(Civ2Map& map, int x, int y, const TileRecord& record);

// One record an edit changed, named by the first tile (row by row) that
// holds it: on a map of odd width a record serves two tiles, and is kept once.
struct RecordChange {
    int x = 0;
    int y = 0;
    TileRecord before;
    TileRecord after;
};

// What a game holds beside its tile records that a designer edits: a
// map-only file's start positions and the resource seeds (the header's and
// each map's own, which a ToT game writes after the map).
struct GameSettings {
    bool hasStarts = false; // a map-only file's record
    Civ2SavedGame::StartPositions starts{};
    unsigned short headerSeed = 0;
    std::vector<unsigned short> mapSeeds; // by map index

    bool operator==(const GameSettings& other) const;
    bool operator!=(const GameSettings& other) const { return !(*this == other); }
};

// The settings game holds. Throws "No map loaded." when it holds no header.
GameSettings readSettings(Civ2SavedGame& game);
// Stores settings in game, which must hold as many maps as settings has
// seeds. Throws before anything is written: "Cannot get map, index ..."
// (Civ2SavedGame::getMap) when it holds fewer, "Start positions are not
// defined on a .SAV file." for starts given to a saved game, or "No map
// loaded.".
void writeSettings(Civ2SavedGame& game, const GameSettings& settings);

// What one edit changed on map mapIndex of a game: tile records, or the
// game's settings (an edit of the settings names the map the designer
// looked at).
class TileEdit {
public:
    TileEdit() = default;
    TileEdit(int mapIndex, std::vector<RecordChange> changes) : index(mapIndex), records(std::move(changes)) {}
    TileEdit(int mapIndex, GameSettings before, GameSettings after)
        : index(mapIndex), settingsBefore(std::move(before)), settingsAfter(std::move(after))
    {
    }

    int mapIndex() const { return index; }
    // The changed records, in the order of their tiles, row by row.
    const std::vector<RecordChange>& changes() const { return records; }
    bool changesSettings() const { return settingsBefore != settingsAfter; }
    bool empty() const { return records.empty() && !changesSettings(); }

    // Puts the records (and settings) after the edit (apply, redo) or
    // before it (undo) on the edit's map of game. Every record's tile is
    // checked before any is written, so a failure (the map not in game:
    // Civ2SavedGame::getMap's message; a tile off that map: XYtoOffset's;
    // writeSettings's) changes nothing.
    void apply(Civ2SavedGame& game) const { put(game, true); }
    void undo(Civ2SavedGame& game) const { put(game, false); }

private:
    void put(Civ2SavedGame& game, bool forward) const;

    int index = 0;
    std::vector<RecordChange> records;
    GameSettings settingsBefore;
    GameSettings settingsAfter;
};

// Keeps every record of a map (one table of its tiles) so that the changes
// made to it afterwards can be told as an edit, or taken back. The map must
// outlive the recorder and keep its dimensions.
class EditRecorder {
public:
    // Reads every record of map, map index mapIndex of its game. Throws
    // "No map loaded" on a map without records, and std::bad_alloc when the
    // table cannot be had; the map is only read.
    EditRecorder(Civ2Map& map, int mapIndex);

    // What (x, y), a tile of the map, held when the recorder was made; unchecked.
    const TileRecord& before(int x, int y) const { return saved(x, y); }
    // The records that differ now from what they held, as one edit. Reads the map only.
    TileEdit edit() const;
    // Puts back every record the map held when the recorder was made.
    void restore();

private:
    Civ2Map& map;
    int mapIndex;
    Civ2WholeMap::TileTable<TileRecord> saved;
};

// Runs change on map (map index mapIndex of its game) and returns what it
// changed as one edit. Whatever change throws passes through, the map then
// given back every record it held before.
TileEdit recordEdit(Civ2Map& map, int mapIndex, const std::function<void(Civ2Map& map)>& change);

// Runs change on game and returns what it changed of game's settings as one
// edit named by map mapIndex. Whatever change throws passes through, the
// settings then put back as they were; readSettings's failure (no header)
// comes before change runs.
TileEdit recordSettingsEdit(Civ2SavedGame& game, int mapIndex, const std::function<void(Civ2SavedGame& game)>& change);

// The edits of a game made one after another, with their undo and redo.
// Holds no reference to the game: each call names it.
class EditHistory {
public:
    // Undo reaches back limit edits (at least 1); older ones are forgotten,
    // so that the history's memory stays within limit edits.
    static constexpr std::size_t DEFAULT_LIMIT = 50;
    explicit EditHistory(std::size_t limit = DEFAULT_LIMIT) : limit(limit > 0 ? limit : 1) {}

    // Takes edit, already made on the game, as the latest one; what was
    // undone can then no longer be redone. An empty edit is not kept, and
    // leaves what can be redone as it is.
    void record(TileEdit edit);
    // Takes back the latest edit not taken back, or puts back the latest
    // edit taken back since the last new edit, on game. Answers the map the
    // edit changed, or -1 when there is none to undo or redo. Fails as
    // TileEdit::apply, the history and the game then unchanged.
    int undo(Civ2SavedGame& game);
    int redo(Civ2SavedGame& game);
    bool canUndo() const { return !done.empty(); }
    bool canRedo() const { return !undone.empty(); }
    // Forgets every edit (a new game opened).
    void clear();

private:
    int move(std::vector<TileEdit>& from, std::vector<TileEdit>& to, Civ2SavedGame& game, bool forward);

    std::size_t limit;
    std::vector<TileEdit> done;   // oldest first
    std::vector<TileEdit> undone; // the latest taken back last
};

#endif
