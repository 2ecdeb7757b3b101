/*
 * Builds a whole saved-game file in memory, then writes it in one go, replacing any file at path.
 * preMapBlock makes the zeroed block before the map header, holding the version, a note and, for
 * ToT, the transporter count and table. writeShell checks the layout and appends the map header.
 * For each map it then appends zeroed view bytes, one default tile record per tile and, for ToT, a
 * 16-bit 1. A trailing note ends the file.
 */
#include "SavedGameShell.h"

#include <fstream>
#include <stdexcept>
#include <vector>

namespace shell {

namespace {

using Bytes = std::vector<char>;

using fixture::isToT;
using fixture::VERSION_OFFSET;

// A new map's tile: ocean, no improvements, fertility 0, ownership 15.
const char DEFAULT_TILE[fixture::TERRAIN_BYTES_PER_TILE] = {0x0a, 0, 0, 0, 0, static_cast<char>(0xf0)};

const char PRE_MAP_NOTE[] = "Synthetic game state: only the map data of this file means anything.";
const char POST_MAP_NOTE[] = "Synthetic game state after the maps, kept byte for byte.\n";

// Little-endian, low byte first: 0x1234 puts 0x34 at at and 0x12 at at + 1; both bytes must
// already exist in out.
void put16(Bytes& out, std::size_t at, std::uint16_t value)
{
    out[at] = static_cast<char>(value & 0xff);
    out[at + 1] = static_cast<char>(value >> 8);
}

void append16(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

void appendText(Bytes& out, const char* text)
{
    for (; *text != '\0'; ++text)
        out.push_back(*text);
}

// Everything before the map header: zeros with a note, the version, and for
// ToT the transporter count followed by that many records.
Bytes preMapBlock(const ShellLayout& layout)
{
    if (!fixture::isSavedGameVersion(layout.version))
        throw std::runtime_error("No saved-game layout for version " + std::to_string(layout.version));

    // Sized to the header offset of this version and transporter count, so the header appended
    // next starts exactly there.
    Bytes out(fixture::headerOffset(layout.version, layout.transporters), 0);
    put16(out, VERSION_OFFSET, layout.version);
    // The note starts four bytes past the version.
    std::size_t at = VERSION_OFFSET + 4;
    for (const char* note = PRE_MAP_NOTE; *note != '\0'; ++note)
        out[at++] = *note;
    if (isToT(layout.version)) {
        const std::size_t transportersAt = fixture::transporterCountOffset(layout.version);
        // The 32-bit count is stored as two 16-bit halves, low half first.
        put16(out, transportersAt, static_cast<std::uint16_t>(layout.transporters & 0xffff));
        put16(out, transportersAt + 2, static_cast<std::uint16_t>(layout.transporters >> 16));
        // Each record numbered in its first byte, so the table is visible.
        const std::size_t recordsAt = transportersAt + fixture::TRANSPORTER_COUNT_SIZE;
        // Records are numbered from 1; the char cast wraps after 255.
        for (std::uint32_t record = 0; record < layout.transporters; ++record)
            out[recordsAt + fixture::TRANSPORTER_RECORD_SIZE * record] = static_cast<char>(record + 1);
    }
    return out;
}

} // namespace

void writeShell(const std::string& path, const ShellLayout& layout)
{
    // Width counts two columns per tile, so a 40 x 24 map has 20 * 24 = 480 tiles; an odd width
    // drops its last column.
    const long area = static_cast<long>(layout.width / 2) * layout.height;
    if (area <= 0 || area > 0xffff)
        throw std::runtime_error("A map of " + std::to_string(layout.width) + " x " +
                                 std::to_string(layout.height) + " does not fit a 16-bit area");
    // The upper bound keeps numMaps - 1 within the 16-bit field written for ToT.
    if (layout.numMaps < 1 || layout.numMaps > 0x10000 || (layout.numMaps > 1 && !isToT(layout.version)))
        throw std::runtime_error("Only ToT games hold more than one map");

    Bytes out = preMapBlock(layout);
    append16(out, layout.width);
    append16(out, layout.height);
    append16(out, static_cast<std::uint16_t>(area));
    append16(out, 0); // round, like a new map-only file
    append16(out, layout.seed);
    // Rounded-up quarters of width and height, so 40 x 24 gives 10 and 6.
    append16(out, static_cast<std::uint16_t>((layout.width + 3) / 4));
    append16(out, static_cast<std::uint16_t>((layout.height + 3) / 4));
    if (isToT(layout.version))
        append16(out, static_cast<std::uint16_t>(layout.numMaps - 1));
    for (int map = 0; map < layout.numMaps; ++map) {
        out.insert(out.end(), fixture::CIV_VIEW_BYTES_PER_TILE * static_cast<std::size_t>(area), 0);
        for (long tile = 0; tile < area; ++tile)
            out.insert(out.end(), DEFAULT_TILE, DEFAULT_TILE + sizeof(DEFAULT_TILE));
        // ToT follows each map with a 16-bit 1.
        if (isToT(layout.version))
            append16(out, 1);
    }
    appendText(out, POST_MAP_NOTE);

    std::ofstream file(path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    // The stream is tested after close, so a failure to open, write or close all throw.
    if (!file)
        throw std::runtime_error("Could not write " + path);
}

} // namespace shell
