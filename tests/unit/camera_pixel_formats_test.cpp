// camera_pixel_formats_test.cpp: the GenICam formats the library delivers, their headers, the
// ones it refuses, and the colour copy at every offset a transfer may start from.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "backends/camera/pixel_formats.h"

namespace {

using sim::cam::pixel_mapping;

TEST(CameraPixelFormats, HeadersOfEachDeliveredFormat) {
  struct Case {
    uint32_t genicam;
    uint32_t format, layout, bitsPerElement, elements;
  } cases[] = {
      {0x01080001, 0x10001, 0x20000, 8, 1},   // Mono8
      {0x01100003, 0x10003, 0x20000, 16, 1},  // Mono10
      {0x01100005, 0x10003, 0x20000, 16, 1},  // Mono12
      {0x01100025, 0x10003, 0x20000, 16, 1},  // Mono14
      {0x01100007, 0x10003, 0x20000, 16, 1},  // Mono16
      {0x01080008, 0x10002, 0x20000, 8, 1},   // BayerGR8
      {0x01080009, 0x10002, 0x20000, 8, 1},   // BayerRG8
      {0x0108000A, 0x10002, 0x20000, 8, 1},   // BayerGB8
      {0x0108000B, 0x10002, 0x20000, 8, 1},   // BayerBG8
      {0x02180014, 0x10004, 0x20004, 8, 3},   // RGB8
      {0x02180015, 0x10004, 0x20004, 8, 3},   // BGR8
  };
  for (const Case &c : cases) {
    const sim::cam::PixelMapping *m = pixel_mapping(c.genicam);
    ASSERT_NE(nullptr, m) << std::hex << c.genicam;
    EXPECT_EQ(c.format, m->pixelFormat) << m->name;
    EXPECT_EQ(c.layout, m->layout) << m->name;
    EXPECT_EQ(c.bitsPerElement, m->bitsPerElement) << m->name;
    EXPECT_EQ(c.elements, m->elementsPerPixel) << m->name;
    EXPECT_EQ(uint64_t(640) * 480 * c.elements * c.bitsPerElement / 8,
              sim::cam::pixel_frame_bytes(m, 640, 480));
  }
}

TEST(CameraPixelFormats, PackedAndYuvAreRefused) {
  for (uint32_t genicam : {0x010C0006u /* Mono12Packed */, 0x010C0047u /* Mono12p */,
                           0x02100032u /* YUV422_8 */, 0x0210001Fu /* YUV422_8_UYVY */,
                           0x010C002Au /* BayerRG12Packed */, 0u})
    EXPECT_EQ(nullptr, pixel_mapping(genicam)) << std::hex << genicam;
}

TEST(CameraPixelFormats, RgbBecomesBlueGreenRedFromAnyOffset) {
  const sim::cam::PixelMapping *rgb = pixel_mapping(0x02180014);
  const sim::cam::PixelMapping *bgr = pixel_mapping(0x02180015);
  // Four pixels of R,G,B = 10n+1, 10n+2, 10n+3.
  std::vector<uint8_t> frame;
  for (int n = 0; n < 4; n++) frame.insert(frame.end(), {uint8_t(10 * n + 1), uint8_t(10 * n + 2),
                                                          uint8_t(10 * n + 3)});
  std::vector<uint8_t> whole(12);
  sim::cam::pixel_copy(rgb, frame.data(), 0, 12, whole.data());
  for (int n = 0; n < 4; n++) {
    EXPECT_EQ(10 * n + 3, whole[3 * n]);
    EXPECT_EQ(10 * n + 2, whole[3 * n + 1]);
    EXPECT_EQ(10 * n + 1, whole[3 * n + 2]);
  }
  // Any split of the frame into transfers gives the same bytes.
  for (uint64_t off = 0; off < 12; off++)
    for (uint64_t size = 1; off + size <= 12; size++) {
      std::vector<uint8_t> part(size);
      sim::cam::pixel_copy(rgb, frame.data(), off, size, part.data());
      EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + off))
          << "offset " << off << " size " << size;
    }
  std::vector<uint8_t> same(12);
  sim::cam::pixel_copy(bgr, frame.data(), 0, 12, same.data());
  EXPECT_EQ(frame, same);
}

}  // namespace
