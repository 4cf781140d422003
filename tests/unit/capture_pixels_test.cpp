// capture_pixels_test.cpp: frame layouts from data headers and the row conversions to file order.
#include "pixel_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "qorlib3.h"

namespace {

// One header case: the frame's data-header fields passed to Layout_From_Header, and the pixel kind
// and line size it must derive from them.
struct HeaderCase {
  const char *what;
  uint32_t kind, bits;
  uint64_t elements;
  uint32_t width, height, lineSize, bpp, format, layout;
  PixelKind expected;
  uint32_t expectedLine;
};

// 8-bit and 16-bit rows give grey, raw Bayer included. 24 bits give BGR only with the colour
// layout, and 32 bits with the BGRX layout give BGRX. A first field of 5, or 24 bits with no known
// order, is not an image. A line size of 0 becomes width × bytes per pixel (10 here). Rows that
// overrun the frame are refused: 11 × 10 = 110 > 100, and 4 × 12 = 48 > 40.
const HeaderCase HEADERS[] = {
    {"mono8", 3, 8, 640 * 480, 640, 480, 640, 8, 0x10001, 0x20000, PIXELS_GREY8, 640},
    {"raw Bayer as grey", 3, 8, 1024 * 768, 1024, 768, 1024, 8, 0x10002, 0x20000, PIXELS_GREY8, 1024},
    {"mono16", 3, 16, 640 * 480, 640, 480, 1280, 16, 0x10003, 0x20000, PIXELS_GREY16, 1280},
    {"colour", 3, 8, 640 * 480 * 3, 640, 480, 1920, 24, 0x10004, 0x20004, PIXELS_BGR24, 1920},
    {"BGRX", 3, 8, 4 * 4 * 4, 4, 4, 16, 32, 0, QORLIB3_LAYOUT_BGRX_PACKED, PIXELS_BGRX32, 16},
    {"padded rows", 3, 8, 16 * 4, 10, 4, 16, 8, 0x10001, 0x20000, PIXELS_GREY8, 16},
    {"line size 0: rows without padding", 3, 8, 40, 10, 4, 0, 8, 0x10001, 0x20000, PIXELS_GREY8, 10},
    {"not an image", 5, 8, 4096, 4096, 1, 4096, 8, 0, 0, PIXELS_NOT_IMAGE, 0},
    {"24 bits, unknown order", 3, 8, 30, 10, 1, 30, 24, 0, 0, PIXELS_NOT_IMAGE, 0},
    {"rows beyond the frame", 3, 8, 100, 10, 11, 10, 8, 0x10001, 0x20000, PIXELS_NOT_IMAGE, 0},
    {"padding beyond the frame", 3, 8, 40, 10, 4, 12, 8, 0x10001, 0x20000, PIXELS_NOT_IMAGE, 0},
    {"no height", 3, 8, 0, 10, 0, 10, 8, 0x10001, 0x20000, PIXELS_NOT_IMAGE, 0},
};

TEST(CaptureLayout, FromHeaderTable) {
  for (const HeaderCase &c : HEADERS) {
    const FrameLayout f = Layout_From_Header(c.kind, c.bits, c.elements, c.width, c.height,
                                             c.lineSize, c.bpp, c.format, c.layout);
    EXPECT_EQ(f.kind, c.expected) << c.what;
    // frameSize is elements × bits / 8 in every case, images or not; for the colour row that is
    // 640 × 480 × 3 × 8 / 8 = 921600.
    EXPECT_EQ(f.frameSize, c.elements * c.bits / 8) << c.what;
    if (c.expected != PIXELS_NOT_IMAGE) {
      EXPECT_EQ(f.lineSize, c.expectedLine) << c.what;
    }
  }
}

// Row_Bgr_To_Rgb takes the source bytes per pixel and a pixel count, and writes three bytes per
// pixel with the first and third swapped.
TEST(CaptureConvert, BlueGreenRedBecomesRedGreenBlue) {
  const std::vector<uint8_t> bgr = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<uint8_t> rgb(9, 0xEE);
  Row_Bgr_To_Rgb(bgr.data(), 3, rgb.data(), 3);
  EXPECT_EQ(rgb, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7}));

  const std::vector<uint8_t> bgrx = {1, 2, 3, 99, 4, 5, 6, 99};
  std::vector<uint8_t> rgb2(7, 0xEE);
  // With 4-byte source pixels the fourth byte is skipped and only 2 × 3 = 6 bytes are written, so
  // the seventh keeps its 0xEE fill.
  Row_Bgr_To_Rgb(bgrx.data(), 4, rgb2.data(), 2);
  EXPECT_EQ(rgb2, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 0xEE}));  // nothing past the row
}

TEST(CaptureConvert, SixteenBitsBecomeBigEndian) {
  const std::vector<uint8_t> little = {0x34, 0x12, 0xFF, 0x00, 0x01, 0x80};
  std::vector<uint8_t> big(6);
  // The bytes of each of the 3 samples are swapped, so 0x1234 stored as 34 12 comes out as 12 34.
  Row_Swap16(little.data(), big.data(), 3);
  EXPECT_EQ(big, (std::vector<uint8_t>{0x12, 0x34, 0x00, 0xFF, 0x80, 0x01}));
}

}  // namespace
