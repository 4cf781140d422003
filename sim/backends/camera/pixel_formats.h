// pixel_formats.h: how a camera's GenICam pixel format becomes the library's data header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim::cam {

// How the bytes of a frame reach the client.
enum PixelCopy { COPY_AS_IS, COPY_SWAP_RED_BLUE };

struct PixelMapping {
  uint32_t genicam;         // PFNC code (Aravis' ArvPixelFormat)
  const char *name;
  uint32_t pixelFormat;     // the library's header value
  uint32_t layout;
  uint32_t bitsPerElement;  // per element of the header
  uint32_t elementsPerPixel;
  PixelCopy copy;
};

// The mapping of a GenICam pixel format, or null for one the library does not deliver
// (packed, YUV and the others it has no header for).
const PixelMapping *pixel_mapping(uint32_t genicam);
// Bytes of a frame of this format and size.
uint64_t pixel_frame_bytes(const PixelMapping *m, uint32_t width, uint32_t height);
// Copies size bytes from offset of a frame as the client sees it (colour swapped where the
// camera's order differs from the library's blue-green-red).
void pixel_copy(const PixelMapping *m, const uint8_t *frame, uint64_t offset, uint64_t size,
                uint8_t *dest);

}  // namespace sim::cam
