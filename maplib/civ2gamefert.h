// The fertility the game itself stores: it rates only grassland and plains,
// by the value of the tiles within distance 2 (their food, shields and trade,
// a special resource's yields, rivers), and stores 0 on every other terrain.
// It stands beside the simple model of Civ2Map::calcFertility and
// adjustFertility, which stay as they are.
//
// A tile's value V is 3 x food + 2 x shields + trade, with 2/3 food more on
// plains, grassland, tundra and hills and 1/2 shield more on desert, hills,
// mountains and glacier. Weighed so, the bonuses are worth 2 and 1: V is a
// whole number, and so is every sum a rating forms (a river on the centre
// raises its weight from 4 to 6), so every rating is exact integer arithmetic
// with no rounding question.
//
// Every function reads tiles through the map's checked accessors and fails
// as they do: std::runtime_error with "Invalid x,y coordinates, x+y must be
// even." or "Invalid x,y coordinates: out of bounds." for a tile off the map,
// and "No terrain rules for map <index> are defined." for a map whose index
// is above 3 where yields are read. Only rateMap changes a map.
#ifndef CIV2GAMEFERT_H
#define CIV2GAMEFERT_H

#include "civ2map.h"

namespace Civ2GameFertility {

// The tiles within this distance of a centre count in its rating.
constexpr int RATED_DISTANCE = 2;
// A city within this distance (the tile itself included) lowers a rating.
constexpr int CITY_DISTANCE = 3;
// What the game stores on a tile it does not rate (all but grassland and plains).
constexpr int UNRATED_FERTILITY = 0;

// True when (x, y) lies on the special-resource pattern of a map with this
// seed. With u = (x - y) / 2 and v = (x + y) / 2, both taken with floor
// division (x + y is even in game coordinates):
//   (u mod 4) * 4 + (v mod 4) == (floor(u / 4) * 13 + floor(v / 4) * 11 + seed) mod 16.
// The pattern alone: whether a tile there has a resource also depends on its
// terrain (see hasSpecialResource). Never fails.
bool isSpecialResourceSite(int x, int y, unsigned short seed);

// True when the tile (x, y) of map has a special resource: it lies on the
// pattern of the map's own seed (Civ2Map::getSeed), its terrain is not
// grassland (whose resource is its shield) and has a terrain rule row (see
// terrainRuleRow), and its no-resource flag (bit 6) is clear.
// Fails as the map's accessors for a tile off the map.
bool hasSpecialResource(const Civ2Map& map, int x, int y);

// True when the tile (x, y) would have a special resource (as above) but its
// no-resource flag hides it. Fails as hasSpecialResource.
bool isSpecialResourceHidden(const Civ2Map& map, int x, int y);

// The tile's value V: the yields of its terrain from the
// map's terrain rules (grassland's shield is its grassland-shield flag), or,
// for a tile with a special resource, its terrain's first special (desert
// 3/1/0, plains 1/3/0, forest 3/2/0, hills 1/2/0, mountains 0/1/6, tundra
// 3/1/0, glacier 1/1/4, swamp 1/4/0, jungle 1/0/4, ocean 3/0/2 food, shields
// and trade); then the terrain's bonuses, and 1 trade more for a river on
// land. With countSpecial false the special resource is left out (the
// rating's centre counts so). A code without a terrain rule row is worth 0.
// Fails as the map's accessors, then for a map index above 3.
int tileValue(const Civ2Map& map, int x, int y, bool countSpecial = true);

// The game's rating of (x, y) before cities lower it: 0 unless the tile is
// plains or grassland; else R = 2 x V of each tile at distance 1 + V of each
// tile at distance 2 (tiles off the map skipped, a round map wrapping; on a
// round map of odd width a step across the seam turns x + y odd, lands on no
// tile and is skipped too) +
// 4 x V of the centre without its special resource, that last term times 1.5
// when the centre has a river; then R / 16 rounded half up, 1 less on
// grassland without the shield, held within 8 to 15. Fails as tileValue.
int rateTile(const Civ2Map& map, int x, int y);

// True when a city stands on a tile of map within distance of (x, y), the
// tile itself included. Fails as the map's accessors for (x, y) off the map.
bool hasCityWithin(const Civ2Map& map, int x, int y, int distance);

// What the game stores on (x, y): rateTile, lowered by 8 (into 0 to 7) when
// a city stands within CITY_DISTANCE. Fails as rateTile.
int gameFertility(const Civ2Map& map, int x, int y);

// Stores gameFertility on every tile of map (bits 0 to 3 of byte 5, the
// ownership kept); nothing else changes. Fails before any change with "No
// terrain rules for map <index> are defined." for a map index above 3, and
// with "No map loaded" on a map without tile records.
void rateMap(Civ2Map& map);

} // namespace Civ2GameFertility

#endif
