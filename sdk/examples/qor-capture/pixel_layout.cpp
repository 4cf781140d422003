// pixel_layout.cpp: what a frame's data header says about its pixels, and the conversions to file order.
#include "pixel_layout.h"

#include "qorlib3.h"

// The result starts as no image, carrying only a byte size. It becomes an image only when the
// header says image, both sizes are non-zero, the pixel size is known, and every row lies inside
// the frame.
FrameLayout Layout_From_Header(uint32_t dataKind, uint32_t bitsPerElement, uint64_t elements,
                               uint32_t width, uint32_t height, uint32_t lineSize,
                               uint32_t bitsPerPixel, uint32_t pixelFormat, uint32_t layout) {
  FrameLayout f{};
  f.width = width;
  f.height = height;
  // For example, 307200 elements of 8 bits give 307200 bytes.
  f.frameSize = elements * bitsPerElement / 8;
  f.kind = PIXELS_NOT_IMAGE;
  if (dataKind != QORLIB3_KIND_IMAGE || width == 0 || height == 0) return f;
  PixelKind kind = PIXELS_NOT_IMAGE;
  switch (bitsPerPixel) {
    case 8: kind = PIXELS_GREY8; break;
    case 16: kind = PIXELS_GREY16; break;
    case 24:
      // 24-bit pixels count as BGR when the layout says packed BGR or the pixel format says RGB;
      // 32-bit pixels are taken only as packed BGRX.
      if (layout == QORLIB3_LAYOUT_BGR_PACKED || pixelFormat == QORLIB3_PIXFMT_RGB)
        kind = PIXELS_BGR24;
      break;
    case 32:
      if (layout == QORLIB3_LAYOUT_BGRX_PACKED) kind = PIXELS_BGRX32;
      break;
    default: break;
  }
  if (kind == PIXELS_NOT_IMAGE) return f;
  const uint64_t rowBytes = static_cast<uint64_t>(width) * Layout_Bytes_Per_Pixel(kind);
  // A line size smaller than one row is raised to the row's length, so the rows are read as
  // packed.
  const uint64_t line = lineSize >= rowBytes ? lineSize : rowBytes;
  // A header whose rows do not fit in the frame is written as bytes, never read past the end.
  if (line * (height - 1) + rowBytes > f.frameSize) return f;
  f.lineSize = static_cast<uint32_t>(line);
  f.kind = kind;
  return f;
}

uint32_t Layout_Bytes_Per_Pixel(PixelKind kind) {
  static const uint32_t BYTES[] = {1, 1, 2, 3, 4};
  return kind <= PIXELS_BGRX32 ? BYTES[kind] : 1;
}

const char *Layout_Name(PixelKind kind) {
  static const char *const NAMES[] = {"not an image", "8-bit grey", "16-bit grey",
                                      "24-bit colour", "32-bit colour"};
  return kind <= PIXELS_BGRX32 ? NAMES[kind] : "?";
}

// step is the source pixel's size, so one loop reads both 3-byte and 4-byte pixels; the first and
// third bytes trade places.
void Row_Bgr_To_Rgb(const uint8_t *source, uint32_t step, uint8_t *rgb, uint32_t pixels) {
  for (uint32_t x = 0; x < pixels; ++x, source += step, rgb += 3) {
    rgb[0] = source[2];
    rgb[1] = source[1];
    rgb[2] = source[0];
  }
}

// Swaps the two bytes of each 16-bit pixel, giving big-endian order.
void Row_Swap16(const uint8_t *source, uint8_t *bigEndian, uint32_t pixels) {
  for (uint32_t x = 0; x < pixels; ++x) {
    bigEndian[2 * x] = source[2 * x + 1];
    bigEndian[2 * x + 1] = source[2 * x];
  }
}
