// civ2maps's pictures as PNG files: a FertilityPicture drawn into libspng's
// encoder. Kept apart from the picture itself so that what draws pictures
// (the browser page included) needs no PNG code.
#ifndef CIV2MAPS_PICTUREPNG_H
#define CIV2MAPS_PICTUREPNG_H

#include <string>

#include "MapPictures.h"

// Writes the picture as an 8-bit RGB PNG file, the same bytes on every
// platform, each row compressed as it is drawn. Throws std::runtime_error
// when the picture is larger than MAX_PICTURE_SIDE on a side, memory runs
// out or the file cannot be written completely (a Civ2Failure,
// civ2failure.h, of kind CANNOT_OPEN or CANNOT_WRITE carrying the system's
// error code); a file already opened may
// be left partly written (callers write to a temporary file).
void writePng(const std::string& fileName, const FertilityPicture& picture);

#endif
