// image_files.cpp: one frame's bytes in each file format, written to an open stream.
#include "image_files.h"

#include <allegro.h>

#include <cerrno>

#include "bmp_file.h"
#include "png_file.h"
#include "pnm_file.h"

const char *Format_Refusal(ImageFormat format, const FrameLayout &layout) {
  if (format == FORMAT_RAW) return nullptr;
  if (layout.kind == PIXELS_NOT_IMAGE)
    return "the frames are no image this format holds: write them as .raw or to -o -";
  const bool colour = layout.kind == PIXELS_BGR24 || layout.kind == PIXELS_BGRX32;
  if (format == FORMAT_PGM && colour) return "colour frames go into .ppm files, not .pgm";
  if (format == FORMAT_PPM && !colour) return "grey frames go into .pgm files, not .ppm";
  return nullptr;
}

int Image_Write(FILE *stream, ImageFormat format, const FrameLayout &layout, const uint8_t *data) {
  switch (format) {
    case FORMAT_PNG: return Png_Write_Frame(stream, layout, data);
    case FORMAT_PGM:
    case FORMAT_PPM: return Pnm_Write_Frame(stream, layout, data);
    case FORMAT_BMP: return Bmp_Write_Frame(stream, layout, data);
    case FORMAT_RAW:
      errno = 0;
      if (std::fwrite(data, 1, layout.frameSize, stream) != layout.frameSize)
        return errno ? errno : EIO;
      return 0;
    default: return EINVAL;
  }
}

namespace {
// Allegro keeps the address of the error number it reports through. errno is per thread and
// Allegro starts in the main thread while the writer thread writes: a number of its own keeps
// the main thread's errno out of the writer's results.
int allegroError;
}  // namespace

bool Image_Bmp_Start() {
  return install_allegro(SYSTEM_NONE, &allegroError, atexit) == 0;
}
