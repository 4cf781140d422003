// geometry.cpp: the derived sizes of a block of data.
#include "geometry.h"

namespace sim {

Geometry geometry_make(uint32_t kind, uint32_t width, uint32_t height, uint32_t bitsPerElement,
                       uint32_t elementsPerPixel, uint32_t pixelFormat, uint32_t layout) {
  Geometry g{};
  g.kind = kind;
  g.bitsPerElement = bitsPerElement;
  g.width = width;
  g.height = height;
  g.pixelFormat = pixelFormat;
  g.layout = layout;
  // Bit counts truncate to whole bytes. For example, 12-bit elements with one per pixel give
  // bitsPerPixel 12, bytesPerPixel 1 and a lineSize equal to width.
  g.bitsPerPixel = bitsPerElement * elementsPerPixel;
  g.bytesPerPixel = g.bitsPerPixel / 8;
  g.lineSize = width * g.bytesPerPixel;
  g.linesInBlock = height;
  g.elementCount = uint64_t{width} * height * elementsPerPixel;
  // Widened to 64 bits before multiplying. x0 and y0 stay zero from the value-initialisation
  // above.
  g.bytes = uint64_t{g.lineSize} * height;
  return g;
}

}  // namespace sim
