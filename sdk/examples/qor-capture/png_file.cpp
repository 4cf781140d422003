// png_file.cpp: one frame as a PNG file through libpng: 8- and 16-bit grey, 24-bit colour.
#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdlib>

namespace {

// libpng reports a failure by calling this, which must not return: back to the setjmp below.
void On_Png_Error(png_structp png, png_const_charp) {
  std::longjmp(png_jmpbuf(png), 1);
}
void On_Png_Warning(png_structp, png_const_charp) {}

// One row in the file's order: red-green-blue, big-endian 16 bits.
const uint8_t *File_Row(const FrameLayout &layout, const uint8_t *source, uint8_t *scratch) {
  switch (layout.kind) {
    case PIXELS_GREY16:
      Row_Swap16(source, scratch, layout.width);
      return scratch;
    case PIXELS_BGR24:
      Row_Bgr_To_Rgb(source, 3, scratch, layout.width);
      return scratch;
    case PIXELS_BGRX32:
      Row_Bgr_To_Rgb(source, 4, scratch, layout.width);
      return scratch;
    default:
      return source;
  }
}

// Plain C data only between setjmp and a longjmp: nothing here has a destructor to skip.
int Write(FILE *stream, const FrameLayout &layout, const uint8_t *data, uint8_t *scratch) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, On_Png_Error,
                                            On_Png_Warning);
  if (!png) return ENOMEM;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return ENOMEM;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return errno ? errno : EIO;
  }
  png_init_io(png, stream);
  const bool colour = layout.kind == PIXELS_BGR24 || layout.kind == PIXELS_BGRX32;
  const int depth = layout.kind == PIXELS_GREY16 ? 16 : 8;
  png_set_IHDR(png, info, layout.width, layout.height, depth,
               colour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // No row filter, as GStreamer's pngenc: libpng's adaptive choice took twice the CPU time
  // per 640x480 grey frame, and a capture must keep up with its camera.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (uint32_t y = 0; y < layout.height; ++y) {
    const uint8_t *row = File_Row(layout, data + static_cast<uint64_t>(y) * layout.lineSize, scratch);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 0;
}

}  // namespace

int Png_Write_Frame(FILE *stream, const FrameLayout &layout, const uint8_t *data) {
  // A row in file order is at most 3 bytes a pixel (from 4) or 2 (from 2).
  uint8_t *scratch = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(layout.width) * 3 + 1));
  if (!scratch) return ENOMEM;
  errno = 0;
  int error = Write(stream, layout, data, scratch);
  std::free(scratch);
  if (error == 0 && std::ferror(stream)) error = errno ? errno : EIO;
  return error;
}
