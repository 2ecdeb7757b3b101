// The picture civ2maps make starts from: a heightmap (grey samples of 8 or
// 16 bits, or colour read by luminance) or a picture of terrain (colours
// mapped through a colour table), read a row at a time through the bounded
// PNG reader, so that memory follows the map and the picture's width,
// never its height.
#ifndef CIV2MAPS_MAKEINPUT_H
#define CIV2MAPS_MAKEINPUT_H

#include <cstddef>
#include <string>
#include <vector>

#include "MapHeights.h"
#include "MapPicture.h"
#include "MapTerrain.h"

// How make reads its picture.
enum class PictureReading {
    BY_COLOUR_TYPE, // a grey PNG is a heightmap, a colour one a picture of terrain
    HEIGHTS,        // a heightmap, colour read by luminance
    TERRAIN,        // a picture of terrain, grey too
    // Data such as moisture: read as HEIGHTS, but where the picture's alpha
    // (grey or colour with alpha, 8 or 16 bits) is below half, a gap:
    // tiles of gaps alone hold MapMaking::NO_DATA.
    DATA,
};

// What the picture gave: heights, or terrain with the colours far from
// every table entry.
struct MakeInput {
    bool terrainPicture = false;
    MapMaking::HeightField heights;  // when !terrainPicture
    MapMaking::TerrainGrid terrain;  // when terrainPicture
    long pixels = 0;                 // the picture's pixels
    long unmatchedPixels = 0;
    std::vector<MapMaking::UnmatchedColour> unmatchedColours;
};

// Reads the PNG file held in bytes (named name in messages) for a map of
// shape, as reading says; table maps a picture's colours (unused for
// heights). Of a picture that show drew of a map of shape, whole, only the
// map part is read, so that show's terrain pictures turn back exactly. Throws std::runtime_error "Could not read picture NAME:
// REASON" when the bytes are no PNG file, the picture is interlaced, larger
// than the reader takes, or broken or cut short; std::bad_alloc is reported
// the same way ("out of memory"). Nothing is kept then.
MakeInput readMakeInputIn(const unsigned char* bytes, std::size_t length, const std::string& name,
                          const MapMaking::MapShape& shape, PictureReading reading,
                          const MapMaking::ColourTable& table);

// readMakeInputIn of the file at path. Throws as it, or "Could not open
// picture: PATH".
MakeInput readMakeInput(const std::string& path, const MapMaking::MapShape& shape, PictureReading reading,
                        const MapMaking::ColourTable& table);

#endif
