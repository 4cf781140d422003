// geometry.h: what a block of data looks like, and the one place its derived sizes are computed.
#pragma once

#include <cstdint>

namespace sim {

struct Geometry {
  uint32_t kind, bitsPerElement;
  uint64_t elementCount;
  uint32_t width, height, lineSize, linesInBlock;
  uint32_t pixelFormat, layout, bitsPerPixel;
  uint32_t bytesPerPixel;
  uint32_t x0, y0;  // offset of the region of interest on the sensor
  uint64_t bytes;   // size of the block
};

// A block of height lines of width pixels, each of elementsPerPixel elements: line size,
// element count, bits per pixel and bytes follow from these and nowhere else.
Geometry geometry_make(uint32_t kind, uint32_t width, uint32_t height, uint32_t bitsPerElement,
                       uint32_t elementsPerPixel, uint32_t pixelFormat, uint32_t layout);

}  // namespace sim
