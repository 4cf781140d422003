// pnm_file.h: one frame as a binary PGM or PPM file, written to an open stream.
#ifndef QOR_CAPTURE_PNM_FILE_H
#define QOR_CAPTURE_PNM_FILE_H

#include <cstdint>
#include <cstdio>

#include "pixel_layout.h"

// 0, or the error number of the failed write.
int Pnm_Write_Frame(FILE *stream, const FrameLayout &layout, const uint8_t *data);

#endif
