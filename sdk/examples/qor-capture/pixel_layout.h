// pixel_layout.h: what a frame's data header says about its pixels, and the conversions to file order.
#ifndef QOR_CAPTURE_PIXEL_LAYOUT_H
#define QOR_CAPTURE_PIXEL_LAYOUT_H

#include <cstddef>
#include <cstdint>

enum PixelKind : uint32_t {
  PIXELS_NOT_IMAGE = 0,  // data the image formats cannot hold: raw bytes only
  PIXELS_GREY8 = 1,      // mono and raw Bayer alike: one byte a pixel
  PIXELS_GREY16 = 2,     // little-endian 16-bit grey
  PIXELS_BGR24 = 3,      // blue, green, red
  PIXELS_BGRX32 = 4,     // blue, green, red, unused
};

struct FrameLayout {
  PixelKind kind;
  uint32_t width;
  uint32_t height;
  uint32_t lineSize;   // bytes from one row to the next in the delivered frame
  uint64_t frameSize;  // bytes of the whole frame
};

// The layout of a frame from its header's values; PIXELS_NOT_IMAGE for a kind other than an
// image or for a pixel size no image format here holds. lineSize 0 means rows without padding.
FrameLayout Layout_From_Header(uint32_t dataKind, uint32_t bitsPerElement, uint64_t elements,
                               uint32_t width, uint32_t height, uint32_t lineSize,
                               uint32_t bitsPerPixel, uint32_t pixelFormat, uint32_t layout);

uint32_t Layout_Bytes_Per_Pixel(PixelKind kind);
const char *Layout_Name(PixelKind kind);

// One row of blue-green-red (step 3 or 4 bytes a pixel) as red-green-blue.
void Row_Bgr_To_Rgb(const uint8_t *source, uint32_t step, uint8_t *rgb, uint32_t pixels);
// One row of little-endian 16-bit values in big-endian order (PNG and PGM keep 16 bits so).
void Row_Swap16(const uint8_t *source, uint8_t *bigEndian, uint32_t pixels);

#endif
