// One saved game, scenario or map-only file in memory: the map header, the
// maps, the per-map seeds and start positions, and the raw bytes before and
// after the maps, kept so that the file can be written back unchanged.
#ifndef CIV2SAV_H
#define CIV2SAV_H

#include <ios>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "MorvelUtil.h"
#include "civ2map.h"
#include "civ2rules.h"
#include "civ2tile.h"

class Civ2SavedGame {
public:
    // The 14-byte map header shared by all maps of a file, little-endian.
    struct MapHeader {
        unsigned short x_dimension;
        unsigned short y_dimension;
        unsigned short map_area;
        unsigned short flat_earth;
        unsigned short map_seed;
        unsigned short locator_x_dim;
        unsigned short locator_y_dim;
    };

    // The 84-byte start positions record of map-only files, never interpreted.
    struct StartPositions {
        unsigned short x[21];
        unsigned short y[21];
    };

    Civ2SavedGame();
    ~Civ2SavedGame();
    Civ2SavedGame(const Civ2SavedGame&) = delete;
    Civ2SavedGame& operator=(const Civ2SavedGame&) = delete;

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
    };

    // Reads the file fileName into this object, replacing what it held:
    // load(fileName, LoadOptions()).
    void load(const std::string& fileName);
    // Reads the file fileName, a map-only file when its last extension is
    // ".mp" in any case, a saved game or scenario otherwise. Fails with a
    // std::runtime_error: "Could not open file: " + fileName when it cannot
    // be opened; every later failure is "File: " + fileName + " " + the
    // step's message, e.g. "Unrecognized savegame/scenario version number: "
    // + the version for a version it does not read, "Read error." or "Error
    // reading pre-Map data from file." for a file too short. A failed load
    // leaves the object fit only to be loaded again or destroyed.
    void load(const std::string& fileName, const LoadOptions& options);
    static bool isMPFile(std::string fileName);

    int getWidth() const;
    int getHeight() const;
    int getNumMaps() const;
    Civ2Map* getMap(int index);
    const char* getVersionString() const;
    bool isFlatEarth() const;
    bool isMapOnly() const { return map_only; }
    bool supportsMultiMaps() const;

    // Writes the whole file to fileName; the object itself is not changed.
    // A regular file, a link to one, or a name that does not exist yet is
    // replaced only once the new file is complete and on disk
    // (Civ2ReplaceFile::replace), so a failure leaves it byte for byte as it
    // was and leaves no temporary file. Any other existing target (a device,
    // a pipe) is written directly and holds what was written before a failure.
    // Throws std::runtime_error, every message naming fileName as passed:
    // "Cannot save a file with no maps", "Cannot save multiple maps into a
    // non-ToT game", "Could not open file: " + fileName, "Error writing
    // pre-Map data to: " + fileName, and "File: " + fileName + " " followed by
    // "Write Error.", "Failure writing post-Map data.", "Cannot Save: No map
    // loaded." or a map's own message.
    void save(const std::string& fileName);
    void saveMapHeader(std::ostream& out) const;
    void saveStartPositions(std::ostream& out) const;
    void saveMapSpecificSeed(std::ostream& out, unsigned short seed);

    void createMP(int width, int height);
    void createSAV(int, int, int);
    unsigned short getSeed() const;
    void setSeed(unsigned short seed);
    StartPositions& getCivStart();
    void setCivStart(const StartPositions& positions);
    void addMap(int index);
    void removeMap(int index);

    void loadMapHeaderOffset(std::istream& in);
    void loadMapHeader(std::istream& in);
    void loadStartPositions(std::istream& in);
    unsigned short loadMapSpecificSeed(std::istream& in);
    int readDataBlock(std::istream& in, MorvelUtil::SmartPointer<char, true>& block,
                      std::streampos start, std::streampos end);
    void destroyMaps();

private:
    bool isAcceptedVersion51() const;
    void loadOpenedFile(std::istream& in);
    void saveOpenedFile(std::ostream& out);
    // Writes the whole file into openName; every message names fileName.
    void saveToFile(const std::string& openName, const std::string& fileName);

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
};

#endif
