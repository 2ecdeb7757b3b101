// Where a picture's rows go as they are drawn: a PNG file, a test's buffer,
// or a page's canvas. Drawing code knows only this interface, so it depends
// on no file or image library.
#ifndef CIV2MAPS_ROWSINK_H
#define CIV2MAPS_ROWSINK_H

class RgbRowSink {
public:
    virtual ~RgbRowSink() = default;
    // Receives the next row from the top: 3 bytes a pixel (red, green,
    // blue), as many pixels as the picture is wide. The bytes are valid only
    // during the call. Whatever it throws stops the drawing and leaves the
    // caller.
    virtual void takeRow(const unsigned char* rgb) = 0;
};

#endif
