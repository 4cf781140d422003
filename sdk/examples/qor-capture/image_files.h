// image_files.h: one frame's bytes in each file format, written to an open stream.
#ifndef QOR_CAPTURE_IMAGE_FILES_H
#define QOR_CAPTURE_IMAGE_FILES_H

#include <cstdio>
#include <cstdint>

#include "name_pattern.h"
#include "pixel_layout.h"

// Null when the format holds frames of this layout, else why not.
const char *Format_Refusal(ImageFormat format, const FrameLayout &layout);

// Writes the frame in the format; 0 or the error number. Call Format_Refusal first.
int Image_Write(FILE *stream, ImageFormat format, const FrameLayout &layout, const uint8_t *data);

// Starts Allegro without a display for the BMP writer; false when it cannot.
bool Image_Bmp_Start();

#endif
