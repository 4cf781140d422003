// pnm_file.cpp: one frame as a binary PGM (8- or 16-bit grey) or PPM (24-bit colour) file.
#include "pnm_file.h"

#include <cerrno>
#include <cstdlib>

namespace {
int Stream_Error(FILE *stream) {
  return std::ferror(stream) ? (errno ? errno : EIO) : 0;
}
}  // namespace

int Pnm_Write_Frame(FILE *stream, const FrameLayout &layout, const uint8_t *data) {
  const bool colour = layout.kind == PIXELS_BGR24 || layout.kind == PIXELS_BGRX32;
  const bool wide = layout.kind == PIXELS_GREY16;
  errno = 0;
  std::fprintf(stream, "P%c\n%u %u\n%u\n", colour ? '6' : '5', layout.width, layout.height,
               wide ? 65535u : 255u);
  const size_t rowBytes = static_cast<size_t>(layout.width) * (colour ? 3 : wide ? 2 : 1);
  uint8_t *scratch = static_cast<uint8_t *>(std::malloc(rowBytes + 1));
  if (!scratch) return ENOMEM;
  for (uint32_t y = 0; y < layout.height && !std::ferror(stream); ++y) {
    const uint8_t *source = data + static_cast<uint64_t>(y) * layout.lineSize;
    const uint8_t *row = source;
    // The formats keep 16-bit samples big-endian and colour as red, green, blue.
    if (wide) {
      Row_Swap16(source, scratch, layout.width);
      row = scratch;
    } else if (colour) {
      Row_Bgr_To_Rgb(source, layout.kind == PIXELS_BGRX32 ? 4 : 3, scratch, layout.width);
      row = scratch;
    }
    std::fwrite(row, 1, rowBytes, stream);
  }
  std::free(scratch);
  return Stream_Error(stream);
}
