#include "civ2gamebodies.h"

#include <array>
#include <new>
#include <stdexcept>

namespace Civ2GameBodies {

namespace {

const int NO_BODY = -1;

// The numbers 1 to LAST_OWN_NUMBER of one kind that a body holds.
class NumberPool {
public:
    // The lowest free number, now held; SHARED_NUMBER when none is free.
    int take()
    {
        for (int number = 1; number <= LAST_OWN_NUMBER; ++number)
            if (!held[static_cast<std::size_t>(number)]) {
                held[static_cast<std::size_t>(number)] = true;
                return number;
            }
        return SHARED_NUMBER;
    }
    // Frees a number that a merge took from its body; SHARED_NUMBER stays.
    void release(int number)
    {
        if (number != SHARED_NUMBER)
            held[static_cast<std::size_t>(number)] = false;
    }

private:
    std::array<bool, LAST_OWN_NUMBER + 1> held{};
};

// The rows a form's pass numbers, and those where tundra counts as water.
struct PassRows {
    int first = 0;
    int last = -1;
    bool polarTundraIsWater = false;

    static PassRows of(const Civ2Map& map, Form form)
    {
        PassRows rows;
        const int height = map.getHeight();
        if (form == Form::DRAWN_MAP) {
            rows.last = height - 1;
        } else {
            rows.first = 1;
            rows.last = height - 2;
            rows.polarTundraIsWater = true;
        }
        return rows;
    }
    bool inPass(int y) const { return y >= first && y <= last; }
    bool tundraIsWater(int y) const { return polarTundraIsWater && (y == first || y == last); }
};

// The one pass over the map. Bodies are the sets of a union-find: each
// tile points to the body it started or joined, a merged body points to the
// body it merged into, and a body that points to itself holds the number
// that all tiles reaching it store.
class NumberingPass {
public:
    NumberingPass(const Civ2Map& map, const Civ2WholeMap::TileGrid& grid, Form form)
        : map(map), grid(grid), rows(PassRows::of(map, form))
    {
        water.resize(grid.tileCount());
        bodyOfTile.assign(grid.tileCount(), NO_BODY);
        forEachTileOfPass([&](int x, int y) {
            const int code = map.getTerrainType(x, y);
            water[grid.indexOf(x, y)] =
                isOceanCode(code) || (rows.tundraIsWater(y) && terrainRuleRow(code) == TUNDRA);
        });
        forEachTileOfPass([&](int x, int y) { numberTile(x, y); });
    }

    // The bodies in the order of their first tiles, their final numbers
    // (small lakes included), and the body of every tile as an index into
    // them.
    void collect(std::vector<Body>& bodies, std::vector<int>& tileBodies)
    {
        std::vector<long> tilesOfRoot(parent.size(), 0);
        for (int body : bodyOfTile)
            if (body != NO_BODY)
                ++tilesOfRoot[static_cast<std::size_t>(rootOf(body))];

        std::vector<int> bodyOfRoot(parent.size(), NO_BODY);
        tileBodies.assign(grid.tileCount(), NO_BODY);
        forEachTileOfPass([&](int x, int y) {
            const std::size_t tile = grid.indexOf(x, y);
            const int root = rootOf(bodyOfTile[tile]);
            int& found = bodyOfRoot[static_cast<std::size_t>(root)];
            if (found == NO_BODY) {
                found = static_cast<int>(bodies.size());
                bodies.push_back(finalBody(root, tilesOfRoot[static_cast<std::size_t>(root)], x, y));
            }
            tileBodies[tile] = found;
        });
    }

private:
    template <class Visit>
    void forEachTileOfPass(Visit visit) const
    {
        Civ2WholeMap::forEachTile(map, [&](int x, int y) {
            if (rows.inPass(y))
                visit(x, y);
        });
    }

    void numberTile(int x, int y)
    {
        const std::size_t tile = grid.indexOf(x, y);
        const bool kind = water[tile];
        // At most eight distinct bodies touch a tile.
        std::array<int, 8> touched{};
        std::size_t touchedCount = 0;
        grid.forEachNeighbour(x, y, [&](int nx, int ny) {
            const std::size_t next = grid.indexOf(nx, ny);
            if (bodyOfTile[next] == NO_BODY || water[next] != kind)
                return;
            const int root = rootOf(bodyOfTile[next]);
            for (std::size_t i = 0; i < touchedCount; ++i)
                if (touched[i] == root)
                    return;
            touched[touchedCount++] = root;
        });
        if (touchedCount == 0) {
            bodyOfTile[tile] = startBody(pools[kind].take());
            return;
        }
        int kept = touched[0];
        for (std::size_t i = 1; i < touchedCount; ++i)
            if (number[static_cast<std::size_t>(touched[i])] < number[static_cast<std::size_t>(kept)])
                kept = touched[i];
        for (std::size_t i = 0; i < touchedCount; ++i)
            if (touched[i] != kept) {
                pools[kind].release(number[static_cast<std::size_t>(touched[i])]);
                parent[static_cast<std::size_t>(touched[i])] = kept;
            }
        bodyOfTile[tile] = kept;
    }

    int startBody(int bodyNumber)
    {
        const int body = static_cast<int>(parent.size());
        parent.push_back(body);
        number.push_back(static_cast<unsigned char>(bodyNumber));
        return body;
    }

    // The body that body has merged into, halving the path on the way so
    // that later searches stay short.
    int rootOf(int body)
    {
        std::size_t at = static_cast<std::size_t>(body);
        while (parent[at] != static_cast<int>(at)) {
            parent[at] = parent[static_cast<std::size_t>(parent[at])];
            at = static_cast<std::size_t>(parent[at]);
        }
        return static_cast<int>(at);
    }

    Body finalBody(int root, long tiles, int firstX, int firstY) const
    {
        Body body;
        body.water = water[grid.indexOf(firstX, firstY)];
        body.tiles = tiles;
        body.firstX = firstX;
        body.firstY = firstY;
        body.number = number[static_cast<std::size_t>(root)];
        if (body.water && tiles <= LARGEST_SMALL_LAKE) {
            body.number = SHARED_NUMBER;
            body.kind = BodyKind::SMALL_LAKE;
        } else {
            body.kind = body.number == SHARED_NUMBER ? BodyKind::SHARED : BodyKind::NUMBERED;
        }
        return body;
    }

    const Civ2Map& map;
    const Civ2WholeMap::TileGrid& grid;
    const PassRows rows;
    std::vector<bool> water;
    std::vector<int> bodyOfTile;        // the body a tile started or joined
    std::vector<int> parent;            // per body: itself, or the body it merged into
    std::vector<unsigned char> number;  // per body: the number it took when it began
    std::array<NumberPool, 2> pools{};  // land, then water
};

void add(Tally& tally, const Body& body)
{
    ++tally.bodies;
    tally.tiles += body.tiles;
}

// The number a tile of row 0 or h-1 of a generated world takes after the
// pass: that of the first of its two diagonal neighbours toward the interior
// (first (x + dx, y + dy), then (x - dx, y + dy)) that is a tile of the pass
// storing a number of its own or of a large body; 1 when neither is.
int polarNumber(const Civ2WholeMap::TileGrid& grid, const Civ2Map& map, const std::vector<int>& bodyOfTile,
                const std::vector<Body>& bodies, int x, int y, int dx, int dy)
{
    const int width = map.getWidth();
    for (const int nxRaw : {x + dx, x - dx}) {
        const int nx = map.isFlat() || width <= 0 ? nxRaw : (nxRaw % width + width) % width;
        const int ny = y + dy;
        if (!grid.contains(nx, ny))
            continue;
        const int body = bodyOfTile[grid.indexOf(nx, ny)];
        if (body != NO_BODY && bodies[static_cast<std::size_t>(body)].number != SHARED_NUMBER)
            return bodies[static_cast<std::size_t>(body)].number;
    }
    return 1;
}

} // namespace

Numbering::Numbering(const Civ2Map& map, Form form)
    : numberingForm(form), grid(map),
      indexBits(static_cast<unsigned char>((static_cast<unsigned>(map.getMapIndex()) << 6) & 0xff))
{
    try {
        NumberingPass pass(map, grid, form);
        pass.collect(allBodies, bodyOfTile);
        numberOfTile.assign(grid.tileCount(), 0);
        const int lastRow = map.getHeight() - 1;
        Civ2WholeMap::forEachTile(map, [&](int x, int y) {
            const std::size_t tile = grid.indexOf(x, y);
            const int body = bodyOfTile[tile];
            int number = 0;
            if (body != NO_BODY)
                number = allBodies[static_cast<std::size_t>(body)].number;
            else if (y == 0)
                number = polarNumber(grid, map, bodyOfTile, allBodies, x, y, 1, 1);
            else
                number = polarNumber(grid, map, bodyOfTile, allBodies, x, lastRow, -1, -1);
            numberOfTile[tile] = static_cast<unsigned char>(number);
        });
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Insufficient memory.");
    } catch (const std::length_error&) {
        throw std::runtime_error("Insufficient memory.");
    }
}

BodyCounts Numbering::counts() const
{
    BodyCounts counts;
    for (const Body& body : allBodies) {
        switch (body.kind) {
        case BodyKind::NUMBERED:
            add(body.water ? counts.numberedWater : counts.numberedLand, body);
            break;
        case BodyKind::SMALL_LAKE:
            add(counts.smallLakes, body);
            break;
        case BodyKind::SHARED:
            add(body.water ? counts.sharedWater : counts.sharedLand, body);
            break;
        }
    }
    return counts;
}

void Numbering::checkTile(int x, int y) const
{
    // The messages of Civ2Map::XYtoOffset, for a tile outside the grid.
    if ((static_cast<long long>(x) + y) % 2 != 0)
        throw std::runtime_error("Invalid x,y coordinates, x+y must be even.");
    if (!grid.contains(x, y))
        throw std::runtime_error("Invalid x,y coordinates: out of bounds.");
}

const Body* Numbering::bodyAt(int x, int y) const
{
    checkTile(x, y);
    const int body = bodyOfTile[grid.indexOf(x, y)];
    return body == NO_BODY ? nullptr : &allBodies[static_cast<std::size_t>(body)];
}

int Numbering::numberAt(int x, int y) const
{
    checkTile(x, y);
    return numberOfTile[grid.indexOf(x, y)];
}

unsigned char Numbering::counterAt(int x, int y) const
{
    return static_cast<unsigned char>((numberAt(x, y) & NUMBER_BITS) | indexBits);
}

Numbering numberingFollowed(const Civ2Map& map)
{
    Numbering drawn(map, Form::DRAWN_MAP);
    Numbering generated(map, Form::GENERATED_WORLD);
    // Every tile is stale against one form or matches it, so the form with
    // fewer stale counters is the one more of them match.
    if (countStaleCounters(map, generated) < countStaleCounters(map, drawn))
        return generated;
    return drawn;
}

long countStaleCounters(const Civ2Map& map, const Numbering& numbering)
{
    long stale = 0;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        if (map.getBodyCounter(x, y) != numbering.counterAt(x, y))
            ++stale;
    });
    return stale;
}

long countStaleCounters(const Civ2Map& map)
{
    return countStaleCounters(map, numberingFollowed(map));
}

long rewriteCounters(Civ2Map& map, const Numbering& numbering)
{
    long changed = 0;
    Civ2WholeMap::forEachTile(map, [&](int x, int y) {
        const unsigned char counter = numbering.counterAt(x, y);
        if (map.getBodyCounter(x, y) != counter)
            ++changed;
        map.setBodyCounter(x, y, counter);
    });
    return changed;
}

long rewriteCounters(Civ2Map& map)
{
    return rewriteCounters(map, numberingFollowed(map));
}

} // namespace Civ2GameBodies
