// bmp_file.cpp: one frame as a BMP file through the viewer's own writer, on an Allegro memory bitmap.
#include "bmp_file.h"

#include <allegro.h>

#include <cerrno>
#include <cstring>

#include "bmp_export.h"

int Bmp_Write_Frame(FILE *stream, const FrameLayout &layout, const uint8_t *data) {
  // BGR24 and BGRX32 become a 24-bit bitmap, the grey kinds an 8-bit one.
  const bool colour = layout.kind == PIXELS_BGR24 || layout.kind == PIXELS_BGRX32;
  BITMAP *bitmap = create_bitmap_ex(colour ? 24 : 8, static_cast<int>(layout.width),
                                    static_cast<int>(layout.height));
  // A failed allocation gives ENOMEM; otherwise the result is Bmp_Write_Stream's, and the bitmap
  // is destroyed either way.
  if (!bitmap) return ENOMEM;
  const uint32_t step = layout.kind == PIXELS_BGRX32 ? 4 : 3;
  const int rs = _rgb_r_shift_24, gs = _rgb_g_shift_24, bs = _rgb_b_shift_24;
  for (uint32_t y = 0; y < layout.height; ++y) {
    // Source rows step by lineSize, which may exceed the pixel bytes; bitmap rows are reached
    // through bitmap->line.
    const uint8_t *source = data + static_cast<uint64_t>(y) * layout.lineSize;
    uint8_t *row = bitmap->line[y];
    if (layout.kind == PIXELS_GREY8) {
      std::memcpy(row, source, layout.width);
    } else if (layout.kind == PIXELS_GREY16) {
      // An 8-bit file keeps the high byte of each little-endian sample.
      for (uint32_t x = 0; x < layout.width; ++x) row[x] = source[2 * x + 1];
    } else {
      for (uint32_t x = 0; x < layout.width; ++x, source += step) {
        // Builds the pixel with Allegro's 24-bit shifts from source bytes B, G, R, then stores its
        // low, middle and high bytes, so the stored order follows those shifts: with blue at 0,
        // green at 8 and red at 16 the row gets B, G, R.
        const uint32_t c = (static_cast<uint32_t>(source[2]) << rs) |
                           (static_cast<uint32_t>(source[1]) << gs) |
                           (static_cast<uint32_t>(source[0]) << bs);
        row[3 * x + 0] = static_cast<uint8_t>(c);
        row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
      }
    }
  }
  RGB palette[256];
  Bmp_Fill_Export_Palette(palette);
  const int error = Bmp_Write_Stream(stream, bitmap, palette);
  destroy_bitmap(bitmap);
  return error;
}
