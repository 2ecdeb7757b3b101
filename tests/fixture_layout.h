// The byte layout of saved games, scenarios and map-only files as the test
// fixture writer knows it, written down from the documented format and kept
// apart from the library's own definitions, so that the tests check the
// library against an independent reading of the format. Header only and
// without a library dependency: the tests, the fuzz targets, the example
// generator and the benchmarks all take their offsets from here.
#ifndef TESTS_FIXTURE_LAYOUT_H
#define TESTS_FIXTURE_LAYOUT_H

#include <cstddef>
#include <cstdint>

namespace fixture {

// Version numbers, stored as 16 bits at VERSION_OFFSET of a saved game.
constexpr int CIC = 39;
constexpr int FW = 40;
constexpr int MGE = 44;
constexpr int TOT10 = 49;
constexpr int TOT11 = 50;
constexpr int TOT11_V51 = 51; // a patched ToT 1.1: the layout of version 50
constexpr int MAP_ONLY = 0;   // no version: a ".mp" file

constexpr std::size_t VERSION_OFFSET = 10;
// Where the map header lies in CIC files, and in FW and MGE files.
constexpr std::size_t CIC_HEADER_OFFSET = 0x3478;
constexpr std::size_t MGE_HEADER_OFFSET = 0x3586;
// ToT files: a 32-bit transporter count here, then as many 14-byte records,
// then the map header.
constexpr std::size_t TOT10_TRANSPORTERS_OFFSET = 0x7420;
constexpr std::size_t TOT11_TRANSPORTERS_OFFSET = 0x74C8; // also version 51
constexpr std::size_t TRANSPORTER_COUNT_SIZE = 4;
constexpr std::size_t TRANSPORTER_RECORD_SIZE = 14;

// Records around the maps.
constexpr std::size_t MAP_HEADER_SIZE = 14;
constexpr std::size_t MAP_COUNT_SIZE = 2;         // ToT: secondary maps, after the header
constexpr std::size_t START_POSITIONS_SIZE = 84;  // map-only files: after the header
constexpr std::size_t MAP_SEED_SIZE = 2;          // ToT: after each map

// A map's blocks hold this many bytes per tile: the civilisation views
// (saved games only) and then the tile records.
constexpr std::size_t CIV_VIEW_BYTES_PER_TILE = 7;
constexpr std::size_t TERRAIN_BYTES_PER_TILE = 6;
// The byte of a tile record whose low four bits are the fertility.
constexpr std::size_t FERTILITY_BYTE = 5;
// The byte of a tile record holding the body counter: bits 0-5 the number,
// bits 6-7 the map's index.
constexpr std::size_t BODY_COUNTER_BYTE = 3;
// Bits of a tile record's terrain byte (byte 0) and improvements byte (byte 1).
constexpr std::uint8_t NO_RESOURCE_FLAG = 0x40;
constexpr std::uint8_t RIVER_FLAG = 0x80;
constexpr std::uint8_t CITY_FLAG = 0x02;

// ToT versions: several maps, a transporter table, a seed after each map.
constexpr bool isToT(int version)
{
    return version == TOT10 || version == TOT11 || version == TOT11_V51;
}

// The saved-game versions that have a layout here.
constexpr bool isSavedGameVersion(int version)
{
    return version == CIC || version == FW || version == MGE || isToT(version);
}

// Where a ToT version keeps its transporter count.
constexpr std::size_t transporterCountOffset(int version)
{
    return version == TOT10 ? TOT10_TRANSPORTERS_OFFSET : TOT11_TRANSPORTERS_OFFSET;
}

// The map header's position for a version (and ToT transporter count); 0 for
// map-only files and for versions without a layout.
constexpr std::size_t headerOffset(int version, std::uint32_t transporters = 0)
{
    if (version == CIC)
        return CIC_HEADER_OFFSET;
    if (version == FW || version == MGE)
        return MGE_HEADER_OFFSET;
    if (isToT(version))
        return transporterCountOffset(version) + TRANSPORTER_COUNT_SIZE +
               TRANSPORTER_RECORD_SIZE * static_cast<std::size_t>(transporters);
    return 0;
}

// Where the first map's first block begins: after the header, followed by
// the ToT map count or by the start positions of a map-only file.
constexpr std::size_t firstMapOffset(int version, std::uint32_t transporters = 0)
{
    return headerOffset(version, transporters) + MAP_HEADER_SIZE + (isToT(version) ? MAP_COUNT_SIZE : 0) +
           (version == MAP_ONLY ? START_POSITIONS_SIZE : 0);
}

} // namespace fixture

#endif
