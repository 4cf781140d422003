// pixel_formats.cpp: the fixed table from GenICam pixel formats to the library's headers.
#include "pixel_formats.h"

#include <cstring>

namespace sim::cam {

namespace {

constexpr uint32_t kMono8 = 0x10001, kRaw8 = 0x10002, kMono16 = 0x10003, kColor24 = 0x10004;
constexpr uint32_t kLayoutPlain = 0x20000, kLayoutBgr = 0x20004;

// Mono10..16 arrive unpacked in 16-bit little-endian containers, as the library's 16-bit data.
const PixelMapping kTable[] = {
    {0x01080001, "Mono8", kMono8, kLayoutPlain, 8, 1, COPY_AS_IS},
    {0x01100003, "Mono10", kMono16, kLayoutPlain, 16, 1, COPY_AS_IS},
    {0x01100005, "Mono12", kMono16, kLayoutPlain, 16, 1, COPY_AS_IS},
    {0x01100025, "Mono14", kMono16, kLayoutPlain, 16, 1, COPY_AS_IS},
    {0x01100007, "Mono16", kMono16, kLayoutPlain, 16, 1, COPY_AS_IS},
    {0x01080008, "BayerGR8", kRaw8, kLayoutPlain, 8, 1, COPY_AS_IS},
    {0x01080009, "BayerRG8", kRaw8, kLayoutPlain, 8, 1, COPY_AS_IS},
    {0x0108000A, "BayerGB8", kRaw8, kLayoutPlain, 8, 1, COPY_AS_IS},
    {0x0108000B, "BayerBG8", kRaw8, kLayoutPlain, 8, 1, COPY_AS_IS},
    {0x02180014, "RGB8", kColor24, kLayoutBgr, 8, 3, COPY_SWAP_RED_BLUE},
    {0x02180015, "BGR8", kColor24, kLayoutBgr, 8, 3, COPY_AS_IS},
};

}  // namespace

const PixelMapping *pixel_mapping(uint32_t genicam) {
  for (const PixelMapping &m : kTable)
    if (m.genicam == genicam) return &m;
  return nullptr;
}

uint64_t pixel_frame_bytes(const PixelMapping *m, uint32_t width, uint32_t height) {
  return uint64_t(width) * height * m->elementsPerPixel * (m->bitsPerElement / 8);
}

void pixel_copy(const PixelMapping *m, const uint8_t *frame, uint64_t offset, uint64_t size,
                uint8_t *dest) {
  if (m->copy == COPY_AS_IS) {
    std::memcpy(dest, frame + offset, size);
    return;
  }
  // A transfer may start or end inside a pixel: each byte takes its partner's place.
  static const int kFrom[3] = {2, 0, -2};
  uint64_t i = 0;
  for (; i < size && (offset + i) % 3; i++) dest[i] = frame[offset + i + kFrom[(offset + i) % 3]];
  for (; i + 3 <= size; i += 3) {
    const uint8_t *p = frame + offset + i;
    dest[i] = p[2];
    dest[i + 1] = p[1];
    dest[i + 2] = p[0];
  }
  for (; i < size; i++) dest[i] = frame[offset + i + kFrom[(offset + i) % 3]];
}

}  // namespace sim::cam
