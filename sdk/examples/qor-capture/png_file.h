// png_file.h: one frame as a PNG file, written to an open stream.
#ifndef QOR_CAPTURE_PNG_FILE_H
#define QOR_CAPTURE_PNG_FILE_H

#include <cstdint>
#include <cstdio>

#include "pixel_layout.h"

// 0, or the error number of the failed write.
int Png_Write_Frame(FILE *stream, const FrameLayout &layout, const uint8_t *data);

#endif
