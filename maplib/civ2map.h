// One map of a saved game: a six-byte record per tile, the seven
// civilisations' views of the improvements, the walk around a tile ring by
// ring, and the simple fertility model. Tiles are addressed in game
// coordinates (x, y), x + y even, the width counting two x per tile; the map
// never wraps them. Every failure is a std::runtime_error with the message
// quoted at the declaration; checks come first, so a failed setter changes nothing.
#ifndef CIV2MAP_H
#define CIV2MAP_H

#include <istream>
#include <ostream>

#include "MorvelUtil.h"
#include "civ2rules.h"
#include "civ2tile.h"

class Civ2Map {
public:
    // Civilisation slots; values up to 15 come from files, hence the fixed base.
    enum Civilization : int {
        RED = 0, // the Barbarians: no civilisation view
        WHITE = 1,
        GREEN = 2,
        BLUE = 3,
        YELLOW = 4,
        CYAN = 5,
        ORANGE = 6,
        PURPLE = 7,
        ALL_CIVS = 8 // setCivView only: civilisations 1 to 7 at once
    };

    // The six-byte tile record, laid out exactly as in the file.
    struct TerrainCell {
        unsigned char terrain;             // bits 0-5 type, bit 6 no resource, bit 7 river
        unsigned char improvements;        // an Improvements byte
        unsigned char city_radius;         // bits 5-7: a civilisation number
        unsigned char body_counter;        // bits 0-5 counter, bits 6-7 map index
        unsigned char visibility;          // a WhichCivs byte
        unsigned char ownership_fertility; // bits 0-3 fertility, bits 4-7 ownership
    };

    // A tile stores a fertility of 0 to MAX_FERTILITY (four bits). A rating,
    // the simple model's or the game's, is MIN_RATED_FERTILITY to
    // MAX_FERTILITY; near a city it drops by MIN_RATED_FERTILITY, to at most
    // HIGHEST_NON_SITE_FERTILITY. Computer players found cities only on
    // tiles above HIGHEST_NON_SITE_FERTILITY.
    static constexpr int MAX_FERTILITY = 15;
    static constexpr int MIN_RATED_FERTILITY = 8;
    static constexpr int HIGHEST_NON_SITE_FERTILITY = MIN_RATED_FERTILITY - 1;

    // View planes, one per civilisation 1 to 7, and bytes per tile record.
    static constexpr int NUM_CIV_VIEWS = 7;
    static constexpr int CELL_SIZE = sizeof(TerrainCell);

    // ----- The ring walk -----
    // Visits the tiles around a centre ring by ring: the centre at distance 0,
    // then 8, 12, 24, 32, ... tiles, each ring in one fixed order, skipping
    // tiles off the map and wrapping x on a round map. Never ends by itself:
    // stop once getDistance() passes the distance wanted. The map must outlive it.
    class RingIterator {
    public:
        // On the centre at distance 0; unchecked, so reported even off the map.
        RingIterator(int x, int y, Civ2Map& map);
        // The copy walks on by itself from the same place.
        RingIterator(const RingIterator& other);
        RingIterator& operator=(const RingIterator&) = delete;

        // Back on the centre; the walk then repeats identically.
        void reset();
        int getX() const { return x; }
        int getY() const { return y; }
        int getDistance() const { return distance; }
        // To the next tile of the walk on the map. Throws "RingIterator went
        // completely off map." once none can ever be reached (no tiles, a tiny
        // or narrow map, a loop over tiles already reported, coordinates beyond
        // int), never earlier; the position is then lost until reset().
        RingIterator& operator++();
        // The same step, answering false instead of throwing once no further
        // tile can be reached, so that a walk over a very small map ends
        // rather than fails; true after a step to the next tile.
        bool stepWithinMap();
        // The advance behind ++, public as a listed step of the walk.
        void moveToNextPoint();
        // Moves (px, py) count steps in direction dir & 3 (up-right, down-right,
        // down-left, up-left), wrapping px on a round map; true when off the map.
        // Throws the message above, the point unchanged, beyond the range of int.
        bool movePoint(int& px, int& py, const int& dir, const int& count);

    private:
        bool step(bool& ringCompleted, int& lowestY, int& highestY);
        bool moveTracked(int& px, int& py, int& lowestY, int& highestY);
        bool moveBy(int& px, int& py, int dir, long long count);
        long long flatReach() const;
        void skipRingsBeforeFlatMap();
        void skipStraightRun(int& lowestY, int& highestY);
        bool ringLoops();

        // The walk's state at a step boundary, less what stays fixed within a ring.
        struct WalkState {
            int x = 0;
            int y = 0;
            int direction = 0;
            bool turnPending = false;
            bool sameAs(const WalkState& other) const
            {
                return y == other.y && sameShapeAs(other);
            }
            // The same but for the row.
            bool sameShapeAs(const WalkState& other) const
            {
                return x == other.x && direction == other.direction && turnPending == other.turnPending;
            }
        };

        // Brent's cycle detection over a sequence of walk states: remembers
        // one state and compares every later one with it, moving the
        // remembered state forward at power-of-two intervals. A cycle of any
        // length is found within a few times its length plus its lead-in,
        // with no memory beyond one state.
        struct CycleWatch {
            WalkState saved;
            long long power = 1;
            long long steps = 0;
            bool armed = false;

            void reset() { armed = false; }
            // True when state is the same (by same) as the remembered one.
            template <class Same>
            bool repeats(const WalkState& state, Same same)
            {
                if (armed && same(state, saved))
                    return true;
                if (!armed || ++steps == power) {
                    saved = state;
                    power = armed ? power * 2 : 1;
                    steps = 0;
                    armed = true;
                }
                return false;
            }
        };

        int center_x;
        int center_y;
        int distance;
        int direction;
        int ring_start_x;
        int ring_start_y;
        int x;
        int y;
        Civ2Map& map;
        bool turn_pending;
        // Watches the states of the current ring across advances: on a very
        // narrow round map a ring can fold into a loop of tiles that never
        // leads back to its start corner.
        CycleWatch ring_watch;
    };

    // ----- Construction -----
    // A width x height map of area tiles: ocean records (ownership 15, all
    // else 0), views (when civViewAllowed) 0, seed 1. flat false wraps x;
    // mapIndex keeps its low byte and picks the terrain rules, which must
    // outlive the map. Memory follows area. Throws "Insufficient memory."
    // (records, views), "Could not allocate enough memory for resource_map.",
    // or "Invalid x,y coordinates: out of bounds." when the grid reaches
    // beyond area; leaves nothing behind.
    Civ2Map(int width, int height, int area, bool civViewAllowed, int mapIndex, bool flat,
            Civ2Rules& rules);
    // What loading a map of these dimensions from in would refuse, checked
    // before the map is set up, so that a header claiming more than the file
    // holds costs no tables: throws "Invalid x,y coordinates: out of bounds."
    // when the grid reaches beyond area (as the constructor does), then the
    // Civ2Failure of kind ENDS_EARLY "Read Error." when in holds fewer bytes
    // from its position than the map's block (views when civViewAllowed, then
    // the tile records), as load would. Leaves in at its position; a stream
    // that cannot tell its length is not checked.
    static void checkBeforeLoading(std::istream& in, int width, int height, int area, bool civViewAllowed);
    ~Civ2Map();
    Civ2Map(const Civ2Map&) = delete;
    Civ2Map& operator=(const Civ2Map&) = delete;

    // ----- Dimensions and seed -----
    // Fixed at construction but the seed, which the saved game sets.
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isFlat() const { return flat; }
    // The map's number within its game, as constructed (the low byte of
    // mapIndex); setBodyCounter stores it in bits 6-7.
    int getMapIndex() const { return map_index; }
    unsigned short getSeed() const { return seed; }
    void setSeed(unsigned short newSeed) { seed = newSeed; }
    // The terrain rules of the map's slot, read by the fertility ratings.
    // Throws "No terrain rules for map <index> are defined." for a map index
    // above 3.
    const Civ2TerrainRules& getTerrainRules() const;

    // ----- Coordinates -----
    // The tile offset x / 2 + y * (width / 2). Throws "Invalid x,y coordinates,
    // x+y must be even." (a Civ2Failure of kind TILE_OFF_GRID), then "Invalid
    // x,y coordinates: out of bounds." (kind TILE_OFF_MAP) for an offset
    // outside 0 to area - 1; x and y alone are not bounded. Every tile access
    // below fails through it, with the same kinds.
    int XYtoOffset(int x, int y) const;
    // The index into the views, offset + (civ - 1) * area. Throws "Barbarians
    // do not have civ view info." for RED, "Civilization <civ> has no civ view
    // info." for other values outside 1 to 7, then as XYtoOffset.
    int XYtoCivViewOffset(int x, int y, Civilization civ) const;

    // ----- Tile fields -----
    // Each reads or writes one field of the record at (x, y) and fails as
    // XYtoOffset. The river flag is bit 7, the no-resource flag bit 6.
    bool isRiver(int x, int y) const;
    void setRiver(int x, int y, bool river);
    bool isResourceHidden(int x, int y) const;
    void setResourceHidden(int x, int y, bool hidden);
    // Bits 0-5 (ToT files use codes 11 to 15 and bit 5); the setter keeps the flags.
    Civ2TerrainType getTerrainType(int x, int y) const;
    void setTerrainType(int x, int y, Civ2TerrainType type);
    Improvements getImprovements(int x, int y) const;
    void setImprovements(int x, int y, Improvements improvements);
    // Bits 5-7; the setter writes the byte as civ << 5, clearing bits 0-4.
    Civilization getCityRadius(int x, int y) const;
    void setCityRadius(int x, int y, Civilization civ);
    // The setter stores counter's low six bits, the map index in bits 6-7.
    unsigned char getBodyCounter(int x, int y) const;
    void setBodyCounter(int x, int y, unsigned char counter);
    WhichCivs getVisibility(int x, int y) const;
    void setVisibility(int x, int y, WhichCivs civs);
    // Bits 0-3 and 4-7; each setter stores the low four bits, keeping the other.
    unsigned char getFertility(int x, int y) const;
    void setFertility(int x, int y, unsigned char fertility);
    Civilization getOwnership(int x, int y) const;
    void setOwnership(int x, int y, Civilization civ);

    // ----- Whole records -----
    // The record at (x, y) byte for byte, as the file holds it: what an edit
    // takes and puts back whole (the field setters above each keep or clear
    // bits of their own). On a map of odd width the last tile of an even row
    // and the first of the next row share one record. Throw "No map loaded"
    // on a map without records, then as XYtoOffset; a failed setter changes
    // nothing.
    TerrainCell getRecord(int x, int y) const { return cellAt(x, y); }
    void setRecord(int x, int y, const TerrainCell& record) { cellAt(x, y) = record; }
    // Whether the map holds civilisation views (not in map-only files).
    bool hasCivViews() const { return civ_view_allowed; }

    // ----- Civilisation views -----
    // What civ sees on the tile. Throws "No map loaded" on a map without views
    // (map-only files), then as XYtoCivViewOffset.
    Improvements getCivView(int x, int y, Civilization civ) const;
    // Also takes ALL_CIVS, for civilisations 1 to 7; a failure writes nothing.
    void setCivView(int x, int y, Civilization civ, Improvements value);

    // ----- Reading and writing the map's blocks -----
    // A map's data is its view block (7 * area bytes, only with views), then
    // its terrain block (6 * area bytes, the records in offset order). The
    // saved game calls load and save, which move both; the four block steps
    // are public as listed operations of the class. Each block is one stream
    // call and one debug log line; the stream is left where the block ends.
    // Throw "Read Error." (Civ2Failure::Kind::ENDS_EARLY, civ2failure.h)
    // when the stream ends early, the array then holding
    // the bytes that arrived; loadCivViewMap alone throws "Cannot load civ
    // view map because it is not allowed." on a map without views.
    void load(std::istream& in);
    void loadCivViewMap(std::istream& in);
    void loadTerrainMap(std::istream& in);
    // Never change the map. Throw "Write Error." (a Civ2Failure of kind
    // CANNOT_WRITE, civ2failure.h) when out has failed, which
    // keeps what was written; saveCivViewMap alone throws "Cannot Save: No map
    // loaded." on a map without views.
    void save(std::ostream& out) const;
    void saveCivViewMap(std::ostream& out) const;
    void saveTerrainMap(std::ostream& out) const;

    // ----- Fertility (the simple model) -----
    // Rates (x, y) by the yields of the tiles on the map within distance 2,
    // the tile itself weighing most, in float sums added in walk order as the
    // game adds them; stores the rating, 8 to 15, keeping the ownership.
    // Throws as XYtoOffset, then "No terrain rules for map <index> are
    // defined." for a map index above 3; a failure changes nothing.
    void calcFertility(int x, int y);
    // Lowers a stored fertility of 8 to 15 by 8 when a city stands within
    // distance 3, the tile included, so a second call changes nothing. Fails
    // as XYtoOffset, changing nothing.
    void adjustFertility(int x, int y);
    // True for grassland (code 2, or above 10 with low four bits 2) with the
    // shield, which depends on the coordinates alone: for 0 <= x < an even
    // width, exactly when (x + 3y) mod 8 is 0 or 2. Fails as XYtoOffset.
    bool hasGrasslandShield(int x, int y) const;

private:
    void initResourceMap();
    // The record of (x, y), after the "No map loaded" and coordinate checks.
    TerrainCell& cellAt(int x, int y);
    const TerrainCell& cellAt(int x, int y) const;

    MorvelUtil::SmartPointer<TerrainCell, true> terrain_map;
    MorvelUtil::SmartPointer<unsigned char, true> civ_view_map;
    MorvelUtil::SmartPointer<unsigned char, true> resource_map;
    int width;
    int height;
    int area;
    bool flat;
    bool civ_view_allowed;
    unsigned short seed;
    unsigned char map_index;
    Civ2Rules& rules;
};

#endif
