// One saved game, scenario or map-only file in memory: the map header, the
// maps, the per-map seeds and start positions, and the raw bytes before and
// after the maps, kept so that the file can be written back unchanged.
//
// Reads saved games and scenarios of versions 39 (CIC), 40 (FW), 44 (MGE),
// 49 (ToT 1.0) and 50 (ToT 1.1), version 51 on request (LoadOptions), and
// map-only files (".mp"), from a file (load) or from any seekable stream
// (loadFrom), such as bytes held in memory; writes to a file (save) or to any
// stream (saveTo). Every failure is a std::runtime_error with the message
// quoted at the declaration; no other exception type leaves an operation.
// The failures a caller may need to handle (a file that cannot be opened or
// written, an unknown version) are Civ2Failure, a std::runtime_error with the
// same message and a kind beside it (civ2failure.h). Loading from a stream,
// writing to a stream and editing never touch a file; only load reads one and
// save writes one.
//
// The saved game owns its maps, and each map refers to the saved game's
// terrain rules, so a Civ2SavedGame is neither copied nor moved.
#ifndef CIV2SAV_H
#define CIV2SAV_H

#include <ios>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "MorvelUtil.h"
#include "civ2editions.h"
#include "civ2map.h"
#include "civ2rules.h"
#include "civ2tile.h"

class Civ2SavedGame {
public:
    // The 14-byte map header shared by all maps of a file, little-endian.
    struct MapHeader {
        unsigned short x_dimension;   // width in game coordinates (two per tile)
        unsigned short y_dimension;   // height: the number of rows
        unsigned short map_area;      // tiles per map
        unsigned short flat_earth;    // maps are flat when not 0
        unsigned short map_seed;      // every map's seed, but in ToT files
        unsigned short locator_x_dim; // kept and written back, never read
        unsigned short locator_y_dim; // likewise
    };

    // The 84-byte start positions record of map-only files, never interpreted.
    struct StartPositions {
        unsigned short x[21];
        unsigned short y[21];
    };

    // Empty: no header, no maps, not map-only, version 0, default rules.
    Civ2SavedGame();
    // Deletes the maps and frees everything the object owns.
    ~Civ2SavedGame();
    Civ2SavedGame(const Civ2SavedGame&) = delete;
    Civ2SavedGame& operator=(const Civ2SavedGame&) = delete;

    // ----- Loading -----

    // What a load reads beyond the versions every load reads (39, 40, 44, 49,
    // 50 and map-only files).
    struct LoadOptions {
        // Read version 51, which a patched ToT 1.1 writes with exactly the
        // layout of version 50: several maps, a seed after each. Such a game
        // then behaves as version 50 (supportsMultiMaps, addMap, save) and is
        // written back with its 51; getVersionString gives
        // "ToT 1.1 (version 51)". Off: version 51 is refused like any other
        // unknown version.
        bool acceptVersion51 = false;
        // Keep the bytes that follow a map-only file's terrain block, which
        // the game ignores and a load otherwise drops, so that save writes
        // them back after the terrain block and an unedited file comes out
        // byte for byte as it went in. Their number is bounded by the file's
        // size. No effect on saved games, which keep every byte after their
        // maps anyway. Off: they are dropped, and the written file ends with
        // the terrain block.
        bool keepBytesAfterTerrain = false;
    };

    // Reads the file fileName into this object, replacing what it held:
    // load(fileName, LoadOptions()).
    void load(const std::string& fileName);
    // Reads the file fileName, a map-only file when isMPFile(fileName), a
    // saved game or scenario otherwise; every load rebuilds the maps from
    // scratch. Throws std::runtime_error:
    //   "Could not open file: " + fileName when it cannot be opened
    //   (Civ2Failure::Kind::CANNOT_OPEN, with the system's reason);
    //   "Insufficient Memory." when memory runs out before it is open;
    //   every later failure "File: " + fileName + " " + the step's message:
    //   "Unrecognized savegame/scenario version number: " + the version
    //   (Civ2Failure::Kind::UNKNOWN_VERSION),
    //   "Read error." (a short version, transporter count, header, map count,
    //   start positions or seed), "Error reading pre-Map data from file." (the
    //   file ends before the map header), "Error reading post-Map data from
    //   file.", "Error accessing file", "Insufficient Memory.", or a map's own
    //   message ("Read Error." for a short map block). Those that say the
    //   file ends early ("Read error.", "Read Error.", and the pre-Map and
    //   post-Map read errors) are Civ2Failure::Kind::ENDS_EARLY.
    // A failed load leaves the object partly replaced, fit only to be loaded
    // again or destroyed. The file is closed on every path. The same as
    // opening the file and calling loadFrom.
    void load(const std::string& fileName, const LoadOptions& options);
    // Reads a whole file from in, from its first byte to its end, as load
    // reads the file fileName: fileName only names the game in messages and
    // decides, by isMPFile(fileName), whether the bytes are a map-only file.
    // in must be able to seek (a file or a string stream; a pipe cannot be
    // read). Fails exactly as load does once the file is open, every message
    // behind "File: " + fileName + " ", and leaves the object as a failed
    // load does; in is left at wherever the failure stopped.
    void loadFrom(std::istream& in, const std::string& fileName, const LoadOptions& options);
    // loadFrom(in, fileName, LoadOptions()).
    void loadFrom(std::istream& in, const std::string& fileName);
    // True when the last extension of fileName (directory part included) is
    // ".mp" in any mix of case; the content is never looked at.
    static bool isMPFile(std::string fileName);

    // ----- Writing -----

    // Writes the whole file to fileName, the bytes saveTo writes; the object
    // itself is not changed.
    // A regular file, a link to one, or a name that does not exist yet is
    // replaced only once the new file is complete and on disk
    // (Civ2ReplaceFile::replace), so a failure leaves it byte for byte as it
    // was and leaves no temporary file. Any other existing target (a device,
    // a pipe) is written directly and holds what was written before a failure.
    // Throws std::runtime_error, every message naming fileName as passed:
    // "Cannot save a file with no maps", "Cannot save multiple maps into a
    // non-ToT game" (both before anything is opened), "Could not open file: "
    // + fileName, "Error writing pre-Map data to: " + fileName, and "File: " +
    // fileName + " " followed by "Write Error.", "Failure writing post-Map
    // data.", "Cannot Save: No map loaded.", "Cannot Save: No map allocated."
    // or a map's own message. A file that cannot be opened or created is a
    // Civ2Failure of kind CANNOT_OPEN; a failed write, close, flush, change of
    // permissions or rename one of kind CANNOT_WRITE, each with the reason the
    // system gave for the call that failed.
    void save(const std::string& fileName);
    // Writes the whole file to out at its current position: for a saved game
    // the pre-map block, the header, the maps with their seeds and the
    // post-map block; for a map-only file the header, the start positions,
    // the terrain block and the bytes kept after it (keepBytesAfterTerrain).
    // fileName names the file in messages only. Each block goes out in one
    // write, and out is flushed at the end. The object is not changed.
    // Throws the messages of save but for opening: "Cannot save a file with
    // no maps" and "Cannot save multiple maps into a non-ToT game" before
    // anything is written, "Error writing pre-Map data to: " + fileName, or
    // "File: " + fileName + " " + the step's message. A write that out
    // refuses is a Civ2Failure of kind CANNOT_WRITE, whose system error is
    // errno after the failed write (empty when the stream set none). After a
    // failure out holds what was written before it.
    void saveTo(std::ostream& out, const std::string& fileName);

    // ----- Creating and editing -----
    // None of these touches a file; a change reaches the disk through save.

    // Makes the object a new map-only file with one empty map without views:
    // header width, height, area width * height / 2, round, seed 1, locator
    // dimensions a quarter of width and height rounded up; 42 start position
    // values of 0xFFFF; version 0. The arguments are not checked. Throws
    // "Insufficient memory." or the map constructor's message; the old maps
    // are deleted first, so a failure leaves no maps but the previous header,
    // start positions and kind.
    void createMP(int width, int height);
    // Always throws "Cannot create a new .SAV file." and changes nothing: a
    // saved game holds far more than a map (units, cities, civilisations),
    // which this library neither knows nor builds; it only edits the map part
    // of saved games that exist. The arguments are not used.
    void createSAV(int, int, int);
    // The header's map seed: every map's seed on the next load, but in ToT
    // games, whose maps keep their own seeds (Civ2Map::getSeed, setSeed).
    // setSeed changes no map's own seed. Both throw "No map loaded." when
    // nothing was loaded or created.
    unsigned short getSeed() const;
    void setSeed(unsigned short seed);
    // The start positions record of a map-only file, which the caller may
    // change in place; valid until the record is replaced or the object
    // destroyed. Throws "Start positions are not defined on a .SAV file." for
    // a saved game, or when the object has no record.
    StartPositions& getCivStart();
    // Replaces the start positions of a map-only file with a copy of
    // positions. Throws "Start positions are not defined on a .SAV file." for
    // a saved game, or "Insufficient memory."; a failure changes nothing.
    void setCivStart(const StartPositions& positions);
    // Inserts a new empty map (default tiles, zeroed views, seed 1, map index
    // index) so that it becomes map index; index getNumMaps() appends. Other
    // maps keep the map index they were built with. Throws "Cannot add a new
    // map to a file that is not a ToT saved game" unless supportsMultiMaps(),
    // "Cannot add new map, index " + index + " is < 0 or > " + the number of
    // maps, "No map loaded.", "Cannot add new map: a game holds at most 65536
    // maps.", "Insufficient memory." or the map constructor's message; a
    // failure changes nothing.
    void addMap(int index);
    // Deletes map index, the maps after it moving down by one; in a game of
    // any version. Removing the only map leaves a game without maps, which
    // save refuses. Throws "Cannot remove map, index " + index + " is < 0 or
    // > " + the number of secondary maps (getNumMaps() - 1 while maps are
    // held), or "No map loaded."; a failure changes nothing.
    void removeMap(int index);

    // ----- Queries -----
    // The header's width (x_dimension, two game columns per tile) and height
    // (rows). Throw "No map loaded." when nothing was loaded or created.
    int getWidth() const;
    int getHeight() const;
    // The number of maps held: 1 but for ToT games, 0 when none is held.
    int getNumMaps() const;
    // Map index (0 is the first); the saved game keeps ownership, and the
    // pointer stays valid until the map is removed, the object reloaded,
    // recreated or destroyed. Throws "Cannot get map, index " + index + " is
    // < 0 or > " + the number of secondary maps (as removeMap), or "No map
    // loaded." when the map is not held.
    Civ2Map* getMap(int index);
    // "CIC", "FW", "MGE", "ToT 1.0", "ToT 1.1", "ToT 1.1 (version 51)" (read
    // on request), else "Unknown Version" (map-only files included); a static text.
    const char* getVersionString() const;
    // True only when the header's flat-earth field is exactly 1 (a map is
    // built flat for any value but 0); false without a header.
    bool isFlatEarth() const;
    bool isMapOnly() const { return map_only; }
    // True for ToT games (versions 49, 50, and 51 read on request): several
    // maps, each followed in the file by its own seed.
    bool supportsMultiMaps() const;

    // ----- Steps of load and save -----
    // The single steps that load and save run, in file order, public so that
    // a caller can read or write one part of a file on a stream of its own.
    // Each reads or writes at the stream's current position (but
    // loadMapHeaderOffset and readDataBlock, which position it themselves) and
    // throws its message bare, without the "File: " prefix that load and save add.

    // Reads the version at position 10 and sets the map header's position
    // from it, for ToT games from the transporter count. Throws "Read error."
    // (the stream cannot be positioned or ends early) or "Unrecognized
    // savegame/scenario version number: " + the version, which is kept.
    void loadMapHeaderOffset(std::istream& in);
    // Reads the 14-byte header and, for ToT games, the number of secondary
    // maps. Throws "Insufficient Memory." or "Read error."; a short header
    // leaves the previous one in place.
    void loadMapHeader(std::istream& in);
    // Reads the 84-byte start positions record. Throws "Insufficient Memory."
    // or "Read error."; a short record leaves the previous one in place.
    void loadStartPositions(std::istream& in);
    // Reads and returns one two-byte map seed. Throws "Read error.".
    unsigned short loadMapSpecificSeed(std::istream& in);
    // Reads the bytes from start up to (not including) end into a new array
    // held by block, which loses its previous array first. Returns their
    // number, or -1 (never throws) for a negative or overlong range, a range
    // past the end of the stream (checked before allocating), no memory, or a
    // short read.
    int readDataBlock(std::istream& in, MorvelUtil::SmartPointer<char, true>& block,
                      std::streampos start, std::streampos end);
    // Deletes every map held. Never fails.
    void destroyMaps();
    // Each writes its record at out's current position and changes nothing.
    // saveMapHeader writes the header and, for ToT games, the number of
    // secondary maps; it and saveStartPositions throw "Cannot Save: No map
    // loaded." when the record is missing. All three throw "Write Error." when
    // out has failed, keeping what was written.
    void saveMapHeader(std::ostream& out) const;
    void saveStartPositions(std::ostream& out) const;
    void saveMapSpecificSeed(std::ostream& out, unsigned short seed);

private:
    // The table's row of the version held, or nullptr for a version the last
    // load did not read (map-only files, nothing loaded included).
    const Civ2Editions::Edition* readEdition() const;
    void loadOpenedFile(std::istream& in, const LoadOptions& options);
    // Reads from the current position to the end of in into block, as
    // readDataBlock does.
    int readToEnd(std::istream& in, MorvelUtil::SmartPointer<char, true>& block);
    // Throws the failures that keep save from opening anything.
    void requireSavable() const;
    // Writes the whole file directly into a device or pipe named fileName.
    void saveIntoSpecialFile(const std::string& fileName);
    void saveOpenedFile(std::ostream& out);

    MorvelUtil::SmartPointer<MapHeader, false> map_header;
    MorvelUtil::SmartPointer<StartPositions, false> start_positions;
    std::vector<Civ2Map*> maps;
    bool map_only;
    unsigned short version;
    int map_header_offset;
    unsigned short num_secondary_maps;
    MorvelUtil::SmartPointer<char, true> pre_map_data;
    int pre_map_size;
    MorvelUtil::SmartPointer<char, true> post_map_data;
    int post_map_size;
    Civ2Rules rules;
    bool accept_version51; // the options of the last load asked for version 51
    // The bytes after a map-only file's terrain block, kept on request
    // (LoadOptions::keepBytesAfterTerrain); empty otherwise.
    MorvelUtil::SmartPointer<char, true> after_terrain_data;
    int after_terrain_size;
};

#endif
