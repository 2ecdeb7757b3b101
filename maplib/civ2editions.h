// The editions of the game whose files the library reads, one row each:
// the version a saved game carries, the names it goes by, where its map
// header lies, whether it holds several maps, and the map sizes the
// edition's own map setup takes. The loader, its callers' hints and help,
// and the size checks of analysis and map making all read this table.
#ifndef CIV2EDITIONS_H
#define CIV2EDITIONS_H

#include <cstdint>
#include <string>
#include <vector>

namespace Civ2Editions {

// Where every saved game and scenario keeps its version: a 16-bit
// little-endian word at this byte.
constexpr std::int32_t VERSION_OFFSET = 10;

struct Edition {
    // The 16-bit version at byte 10 of a saved game or scenario; 0 for the
    // map-only file, which carries none.
    unsigned short version;
    // What Civ2SavedGame::getVersionString says for it: "CIC", "MGE",
    // "ToT 1.1 (version 51)"; "" for the map-only file.
    const char* versionString;
    // The edition as a reader knows it: "CIC", "MGE 1.3", "ToT 1.1",
    // "map-only file". Rows of one name are one edition written under more
    // than one version.
    const char* name;
    // Said of a version read only on request: "as the patched ToT 1.1
    // writes it"; "" for every other row.
    const char* note;
    // The game whose size limits hold for its files: "CIC", "FW", "MGE" or
    // "ToT"; "" for the map-only file, whose map goes into whichever game
    // loads it.
    const char* game;
    // Where the map header starts in a saved game, when it has one fixed
    // place; 0 when it follows the transporter records (transportersOffset).
    std::int32_t mapHeaderOffset;
    // Where the 32-bit transporter count lies, followed by 14-byte records
    // and then the map header; 0 when the header has a fixed place.
    std::int32_t transportersOffset;
    // Several maps in one file, each followed by its own seed.
    bool multiMap;
    // Read only when the load asks for it (LoadOptions::acceptVersion51);
    // otherwise refused as an unknown version.
    bool onRequest;
    // The largest map the game's map setup takes: tiles of one map (width /
    // 2 x height) and maps in one file; 0 for the map-only file.
    long maxTiles;
    int maxMaps;

    bool isMapOnly() const { return version == 0; }
};

// Every row, oldest edition first, the map-only file last. Never fails.
const std::vector<Edition>& editions();

// The row of a saved game of version version, or nullptr when no edition
// writes it (0 included: the map-only file has no version). A row read only
// on request is returned all the same; the caller decides. Never fails.
const Edition* savedGameEdition(unsigned short version);

// The versions a saved game may carry, in a sentence: "39, 40, 44, 49, 50
// and 51". Throws only std::bad_alloc.
std::string versionList();

// The editions with their versions, in a sentence: "CIC (version 39), FW
// (40), MGE 1.3 (44), ToT 1.0 (49) or ToT 1.1 (50, and 51 as the patched
// ToT 1.1 writes it)". Throws only std::bad_alloc.
std::string editionList();

} // namespace Civ2Editions

#endif
