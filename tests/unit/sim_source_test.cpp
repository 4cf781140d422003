// sim_source_test.cpp: system 9 on GStreamer pipelines: listing, exact bytes from image files
// in each pixel format, headers from the caps, failures with GStreamer's words, end of stream,
// restart, the ring's drops, and no thread left behind. ctest runs it with QORSIM_BUFFERS=0
// (every frame kept, the source waits) and with the default ring of 4.
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim_source_fixture.h"

namespace {

// With 13 columns a row is 13, 26 or 39 bytes at one, two or three bytes per pixel, and none of
// these is a multiple of 4. Any padding left in the rows would therefore change the line size and
// the frame length that the checks below compare.
constexpr uint32_t W = 13, H = 7;  // odd: GStreamer pads the rows, the library must not

// Builds a row-major image of one byte per pixel, W*H = 91 bytes, from x*19+y*7 truncated to 8
// bits. Image 1 is the inverse, 255-v, so the two files differ at every pixel. For example, at
// x=12, y=6 the value 228+42=270 becomes 14 in image 0 and 241 in image 1.
std::vector<uint8_t> GreyPixels(int image) {
  std::vector<uint8_t> p;
  for (uint32_t y = 0; y < H; ++y)
    for (uint32_t x = 0; x < W; ++x) {
      uint8_t v = static_cast<uint8_t>(x * 19 + y * 7);
      p.push_back(image ? static_cast<uint8_t>(255 - v) : v);
    }
  return p;
}

// Three interleaved bytes per pixel, with channel c offset by 80*c and image 1 offset by 40 more.
// Pixel (0,0) is 0,80,160 in image 0 and 40,120,200 in image 1. Because every channel differs, a
// swapped channel order or a frame taken from the wrong file both fail the checks.
std::vector<uint8_t> RgbPixels(int image) {
  std::vector<uint8_t> p;
  for (uint32_t y = 0; y < H; ++y)
    for (uint32_t x = 0; x < W; ++x)
      for (uint32_t c = 0; c < 3; ++c)
        p.push_back(static_cast<uint8_t>(x * 19 + y * 7 + c * 80 + image * 40));
  return p;
}

// What each pixel format makes of the image: bytes per pixel from the source's pixel.
enum Expect { SAME, GREY16, GREY_TO_BGR, RGB_TO_BGR, LUMA8, LUMA16 };

// One source kind combined with one pixel format, together with the header values the system must
// report for that pair.
struct ImageCase {
  const char *kind;  // ImageMagick's name of the raw pixels
  int formatSteps;   // SetNextEnumVal calls from Mono8: 0 Mono8, 1 Mono16, 2 Color24
  Expect expect;
  // These are the expected bits per element, bytes per pixel in the frame, and the PIXEL_FORMAT
  // and PIXEL_LAYOUT header values.
  uint32_t bits, bytesPerPixel, format, layout;
};

// Each image kind is tried under each of the three formats. Grey is kept, widened or copied into
// three channels; RGB is reduced to luma or reordered to BGR.
const ImageCase kImageCases[] = {
    {"gray", 0, SAME, 8, 1, 0x10001, 0x20000},
    {"gray", 1, GREY16, 16, 2, 0x10003, 0x20000},
    {"gray", 2, GREY_TO_BGR, 8, 3, 0x10004, 0x20004},
    {"rgb", 0, LUMA8, 8, 1, 0x10001, 0x20000},
    {"rgb", 1, LUMA16, 16, 2, 0x10003, 0x20000},
    {"rgb", 2, RGB_TO_BGR, 8, 3, 0x10004, 0x20004},
};

// Checks frame against the source pixels; luma is the full-range BT.601 weighting, within 1.
void CheckFrame(const ImageCase &c, const std::vector<uint8_t> &src,
                const std::vector<uint8_t> &frame) {
  // A frame holds exactly width*height*bytesPerPixel bytes with no row padding, for example 13*7*3
  // = 273 bytes for the Color24 cases.
  ASSERT_EQ(frame.size(), W * H * c.bytesPerPixel);
  bool grey = std::strcmp(c.kind, "gray") == 0;
  for (uint32_t i = 0; i < W * H; ++i) {
    const uint8_t *out = &frame[i * c.bytesPerPixel];
    // A grey source advances one byte per pixel and an RGB source advances three, while out
    // advances by the format's size.
    const uint8_t *in = grey ? &src[i] : &src[i * 3];
    SCOPED_TRACE("pixel " + std::to_string(i));
    // For grey input the luma is the value itself; only the LUMA cases read it.
    double luma = grey ? in[0] : 0.299 * in[0] + 0.587 * in[1] + 0.114 * in[2];
    switch (c.expect) {
      case SAME: ASSERT_EQ(out[0], in[0]); break;
      // Both bytes carry the 8-bit value, so v becomes v*257 as a 16-bit sample. For example, 14
      // becomes 3598.
      case GREY16: ASSERT_EQ(out[0], in[0]); ASSERT_EQ(out[1], in[0]); break;
      case GREY_TO_BGR:
        ASSERT_EQ(out[0], in[0]); ASSERT_EQ(out[1], in[0]); ASSERT_EQ(out[2], in[0]);
        break;
      case RGB_TO_BGR:
        // The output order is B,G,R, so pixel (0,0) of image 0, which is 0,80,160, must come out
        // as 160,80,0.
        ASSERT_EQ(out[0], in[2]); ASSERT_EQ(out[1], in[1]); ASSERT_EQ(out[2], in[0]);
        break;
      // For pixel (0,0) of RGB image 0 the luma is 0.587*80 + 0.114*160 = 65.2, so 64 to 66
      // passes. The tolerance covers rounding.
      case LUMA8: ASSERT_NEAR(out[0], luma, 1.0); break;
      // Only the high byte is compared; the low byte is left unchecked.
      case LUMA16: ASSERT_NEAR(out[1], luma, 1.0); break;  // little-endian: high byte second
    }
  }
}

class SimSource : public SimSourceTest {};

TEST_F(SimSource, ListedAndCreatedOnlyWhileTheVariableIsSet) {
  QorHandle systems = QorVoz3ListGetStdList(QORLIB3_STDLIST_SYSTEM);
  QorHandle options = QorVoz3ListGetStdList(QORLIB3_STDLIST_OPTION);
  // Counts a list's entries by asking ListGetAll for index 0, 1, 2 and so on, with null outputs,
  // until it returns 0. The count is the first index that has no entry.
  auto count = [](QorHandle list) {
    uint32_t n = 0;
    while (QorVoz3ListGetAll(nullptr, nullptr, n, list)) ++n;
    return n;
  };
  unsetenv("QORSIM_SOURCE");
  // With QORSIM_SOURCE unset, system 9 has no name and creating it fails as an unknown system.
  EXPECT_EQ(QorVoz3ListGetString(9, systems), nullptr);
  EXPECT_EQ(count(systems), 7u);
  EXPECT_EQ(count(options), 9u);
  uint32_t rc = 0;
  Created(&rc);
  EXPECT_EQ(rc, QORLIB3_ERR_UNKNOWN_SYSTEM);

  Source("videotestsrc");
  EXPECT_STREQ(QorVoz3ListGetString(9, systems), "SimSource");
  // Setting the source adds one system and two options: 7 becomes 8 and 9 becomes 11.
  EXPECT_EQ(count(systems), 8u);
  EXPECT_EQ(count(options), 11u);
  EXPECT_STREQ(QorVoz3ListGetString(0x500004, QorVoz3ListGetStdList(QORLIB3_STDLIST_INFO)),
               "FramesDropped");
  QorHandle sys = Created(&rc);
  EXPECT_EQ(rc, 0u) << err.message;
  EXPECT_EQ(QorVoz3SystemDestroy(sys, &err), 0);
}

TEST_F(SimSource, ImageFilesArriveByteExactInEachPixelFormat) {
  WritePng("gray0", "gray", W, H, GreyPixels(0));
  WritePng("gray1", "gray", W, H, GreyPixels(1));
  WritePng("rgb0", "rgb", W, H, RgbPixels(0));
  WritePng("rgb1", "rgb", W, H, RgbPixels(1));
  // One header object is filled afresh for every case and freed once at the end.
  QorHandle header = 0;
  ASSERT_EQ(QorVoz3DataheaderCreate(&header, &err), 0);
  for (const ImageCase &c : kImageCases) {
    SCOPED_TRACE(std::string(c.kind) + " format step " + std::to_string(c.formatSteps));
    Source(Images(c.kind, 2));
    QorHandle sys = Created();
    // Each step advances the pixel format enum once from its starting Mono8 value, before Init.
    for (int i = 0; i < c.formatSteps; ++i)
      ASSERT_EQ(QorVoz3OptionSetNextEnumVal(Interface(sys, kPixelFormatType), 0, &err), 0);
    ASSERT_EQ(QorVoz3SystemInit(sys, &err), 0) << err.message;
    QorHandle in = Input(sys);
    HeaderOf(in, header);
    uint32_t kind = 0, bits = 0;
    uint64_t elements = 0;
    ASSERT_EQ(QorVoz3DataheaderGetType(header, &kind, &bits, &elements, &err), 0);
    EXPECT_EQ(kind, 3u);
    EXPECT_EQ(bits, c.bits);
    // The element count times the bit width gives bytes. For Mono16 that is 91 elements * 16 / 8 =
    // 182 = 13*7*2.
    EXPECT_EQ(elements * bits / 8, W * H * c.bytesPerPixel);
    EXPECT_EQ(U32(header, QORLIB3_DH_WIDTH), W);
    EXPECT_EQ(U32(header, QORLIB3_DH_HEIGHT), H);
    EXPECT_EQ(U32(header, QORLIB3_DH_LINE_SIZE), W * c.bytesPerPixel);  // no padding
    EXPECT_EQ(U32(header, QORLIB3_DH_PIXEL_FORMAT), c.format);
    EXPECT_EQ(U32(header, QORLIB3_DH_PIXEL_LAYOUT), c.layout);
    bool grey = std::strcmp(c.kind, "gray") == 0;
    // Frames come in file order; the second one read in odd pieces that cross rows.
    CheckFrame(c, grey ? GreyPixels(0) : RgbPixels(0), NextFrame(in));
    CheckFrame(c, grey ? GreyPixels(1) : RgbPixels(1), NextFrame(in, 5));
    // Each case destroys its system so that the next case starts from its own pipeline.
    EXPECT_EQ(QorVoz3SystemDestroy(sys, &err), 0);
  }
  QorVoz3DataheaderFree(header, &err);
}

TEST_F(SimSource, HeaderFollowsAnOptionChangeMidStream) {
  // Fixed caps give a known starting size and rate.
  Source("videotestsrc ! video/x-raw,width=64,height=48,framerate=200/1");
  QorHandle sys = MakeSystem(kSourceSystem);
  QorHandle in = Input(sys);
  QorHandle a = 0;
  ASSERT_EQ(QorVoz3DataheaderCreate(&a, &err), 0);
  HeaderOf(in, a);
  EXPECT_EQ(U32(a, QORLIB3_DH_WIDTH), 64u);  // Width 0: the source's own size
  EXPECT_EQ(Info(sys, kSourceRateInfo), 200000);
  // The default Mono8 format gives one byte per pixel: 64*48 = 3072 bytes.
  EXPECT_EQ(NextFrame(in).size(), 64u * 48u);

  ASSERT_EQ(QorVoz3OptionSetScalar(Interface(sys, kWidthType), 40, 0, &err), 0);
  ASSERT_EQ(QorVoz3OptionSetScalar(Interface(sys, kHeightType), 21, 0, &err), 0);
  // Frames made before the change still come with their own header; then the new size.
  uint32_t width = 64;
  // Frames already made at 64 wide are still queued, so up to 50 frames are read. Each header is
  // read before its own frame, which lets the size check pair a header with the frame it
  // describes.
  for (int i = 0; i < 50 && width != 40; ++i) {
    ASSERT_EQ(QorVoz3InDInterfaceWait(in, 10000, &err), 0) << err.message;
    HeaderOf(in, a);
    width = U32(a, QORLIB3_DH_WIDTH);
    std::vector<uint8_t> frame = ReadFrame(in);
    EXPECT_EQ(frame.size(), uint64_t{width} * U32(a, QORLIB3_DH_HEIGHT));
  }
  ASSERT_EQ(width, 40u);
  EXPECT_EQ(U32(a, QORLIB3_DH_HEIGHT), 21u);
  // The line size is 40 because the format is still one byte per pixel.
  EXPECT_EQ(U32(a, QORLIB3_DH_LINE_SIZE), 40u);

  ASSERT_EQ(QorVoz3OptionSetNextEnumVal(Interface(sys, kPixelFormatType), 0, &err), 0);
  // The loop starts from the value that kImageCases gives for Mono8 and runs until a header
  // reports the Mono16 value that one enum step produces.
  uint32_t format = 0x10001;
  for (int i = 0; i < 50 && format != 0x10003; ++i) {
    ASSERT_EQ(QorVoz3InDInterfaceWait(in, 10000, &err), 0) << err.message;
    HeaderOf(in, a);
    format = U32(a, QORLIB3_DH_PIXEL_FORMAT);
    ReadFrame(in);
  }
  EXPECT_EQ(format, 0x10003u);
  // A line is 40 pixels * 2 bytes = 80 bytes once Mono16 is in force.
  EXPECT_EQ(U32(a, QORLIB3_DH_LINE_SIZE), 80u);
  QorVoz3DataheaderFree(a, &err);
}

TEST_F(SimSource, BadDescriptionsFailWithGStreamersWords) {
  const struct {
    const char *description;
    const char *words;
    bool atInit;  // the pipeline parses; the source fails when started
  } cases[] = {
      {"videotestsrc ! ! identity", "syntax error", false},
      {"nosuchelement_qor", "no element \"nosuchelement_qor\"", false},
      {"multifilesrc location=/nonexistent/qor%d.png caps=image/png ! pngdec",
       "/nonexistent/qor0.png", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.description);
    Source(c.description);
    uint32_t rc = 0;
    QorHandle sys = Created(&rc);
    // This pipeline parses, so creation succeeds and the failure comes at Init.
    if (c.atInit) {
      ASSERT_EQ(rc, 0u) << err.message;
      EXPECT_EQ(QorVoz3SystemInit(sys, &err), QORLIB3_ERR_GENERIC);
      EXPECT_EQ(QorVoz3SystemDestroy(sys, &err), 0);
      // After Destroy the handle is refused as bad rather than reused.
      ASSERT_EQ(QorVoz3SystemInit(sys, &err), QORLIB3_ERR_BAD_HANDLE);
      continue;
    }
    // A description that does not parse fails at creation. Both the return value and err.code are
    // GENERIC, and the message keeps GStreamer's own text.
    EXPECT_EQ(rc, QORLIB3_ERR_GENERIC);
    EXPECT_EQ(err.code, QORLIB3_ERR_GENERIC);
    EXPECT_NE(std::strstr(err.message, c.words), nullptr) << err.message;
  }
  // The Init case once more, reading the message this time.
  Source(cases[2].description);
  QorHandle sys = Created();
  ASSERT_EQ(QorVoz3SystemInit(sys, &err), QORLIB3_ERR_GENERIC);
  EXPECT_NE(std::strstr(err.message, "GStreamer: "), nullptr) << err.message;
  EXPECT_NE(std::strstr(err.message, cases[2].words), nullptr) << err.message;
}

TEST_F(SimSource, ASourceFailingWhileRunningFailsTheNextWaitOrQuery) {
  // identity fails the stream after two frames, as an unplugged device would.
  Source("videotestsrc ! video/x-raw,width=16,height=8,framerate=100/1 ! identity error-after=20");
  QorHandle sys = MakeSystem(kSourceSystem);
  QorHandle in = Input(sys);
  // The failure may show at any call of a read: the wait, the query or the block's begin.
  int rc = 0;
  std::vector<uint8_t> frame;
  // Reads until the first nonzero result, for at most 100 tries. A try with nothing ready skips
  // the block and waits again.
  for (int i = 0; i < 100 && rc == 0; ++i) {
    uint64_t ready = 0, done = 0;
    rc = QorVoz3InDInterfaceWait(in, 100, &err);
    if (rc == 0) rc = QorVoz3InDInterfaceQueryReady(in, &ready, &err);
    if (rc != 0 || ready == 0) continue;
    rc = QorVoz3InDInterfaceBeginBlock(in, &err);
    if (rc != 0) continue;
    frame.resize(ready);
    EXPECT_EQ(QorVoz3InDInterfaceTransfer(in, frame.data(), ready, &done, &err), 0);
    EXPECT_EQ(QorVoz3InDInterfaceEndBlock(in, &err), 0);
  }
  EXPECT_EQ(rc, QORLIB3_ERR_GENERIC);
  EXPECT_NE(std::strstr(err.message, "GStreamer: Failed after iterations as requested"),
            nullptr)
      << err.message;
  // Once the stream has failed, later queries and block begins keep returning GENERIC instead of
  // data.
  uint64_t ready = 0;
  EXPECT_EQ(QorVoz3InDInterfaceQueryReady(in, &ready, &err), QORLIB3_ERR_GENERIC);
  EXPECT_EQ(QorVoz3InDInterfaceBeginBlock(in, &err), QORLIB3_ERR_GENERIC);
  EXPECT_EQ(QorVoz3SystemDestroy(sys, &err), 0);
}

TEST_F(SimSource, EndOfStreamTimesOutAfterTheLastFrame) {
  Source("videotestsrc num-buffers=3 pattern=ball ! video/x-raw,width=32,height=24,"
         "framerate=500/1");
  QorHandle sys = MakeSystem(kSourceSystem);
  QorHandle in = Input(sys);
  std::vector<std::vector<uint8_t>> frames;
  // num-buffers=3 makes exactly three frames, which are read before the end of the stream.
  for (int i = 0; i < 3; ++i) frames.push_back(NextFrame(in));
  EXPECT_NE(frames[0], frames[1]);  // the ball moves
  // The end of the stream is reported as a timeout, not a failure, with the reason placed in the
  // message.
  EXPECT_EQ(QorVoz3InDInterfaceWait(in, 50, &err), QORLIB3_ERR_TIMEOUT);
  EXPECT_NE(std::strstr(err.message, "end of stream"), nullptr) << err.message;
  EXPECT_EQ(Ready(in), 0u);
  // With nothing ready at the end of the stream, BeginBlock reports NO_DATA.
  EXPECT_EQ(QorVoz3InDInterfaceBeginBlock(in, &err), QORLIB3_ERR_NO_DATA);
  // The info values report that the stream has ended, that three frames were counted and that none
  // were dropped.
  EXPECT_EQ(Info(sys, kStreamEndedInfo), 1);
  EXPECT_EQ(Info(sys, kFrameCounterInfo), 3);
  EXPECT_EQ(Info(sys, kFramesDroppedInfo), 0);
}

TEST_F(SimSource, RestartSeeksToTheStart) {
  Source("videotestsrc pattern=ball ! video/x-raw,width=32,height=24,framerate=50/1");
  QorHandle sys = MakeSystem(kSourceSystem);
  QorHandle in = Input(sys);
  std::vector<uint8_t> first = NextFrame(in);
  // The ball moves, so no later frame matches the first. This is what lets the check after the
  // restart tell a seek from a stale frame.
  for (int i = 0; i < 5; ++i) EXPECT_NE(NextFrame(in), first);
  ASSERT_EQ(QorVoz3CallCInterface_0(Interface(sys, QORLIB3_CINTERFACE_TRANSFER_CONTROL),
                                    QORLIB3_CMD_TRANSFER_RESTART, &err),
            0)
      << err.message;
  // After the restart the stream starts again from its first frame, which is identical because the
  // pattern is deterministic.
  EXPECT_EQ(NextFrame(in), first);
}

TEST_F(SimSource, AFullRingKeepsTheNewestAndCountsDrops) {
  const char *setting = std::getenv("QORSIM_BUFFERS");
  // When QORSIM_BUFFERS is unset the ring holds 4 frames, which is the default this test assumes.
  const int ring = setting ? std::atoi(setting) : 4;
  Source("videotestsrc num-buffers=10 ! video/x-raw,width=16,height=8,framerate=1000/1");
  QorHandle sys = MakeSystem(kSourceSystem);
  QorHandle in = Input(sys);
  int read = 0;
  if (ring == 0) {
    // With no ring the source waits for each read, so all 10 frames arrive in order.
    for (; read < 10; ++read) NextFrame(in);  // the source waits for the client
  } else {
    // A client that looks away until the stream has ended: only the ring's frames wait.
    for (int i = 0; i < 2000 && Info(sys, kStreamEndedInfo) == 0; ++i) usleep(5000);
    for (; Ready(in) != 0; ++read) ReadFrame(in);
  }
  // The number of frames the client can still read: all 10 when there is no ring or the ring holds
  // more than 10, otherwise the ring size. With a ring of 4, 4 frames are read and 6 are dropped.
  const int kept = ring == 0 || ring > 10 ? 10 : ring;
  EXPECT_EQ(read, kept);
  // The frame counter includes dropped frames, so it is always 10.
  EXPECT_EQ(Info(sys, kFrameCounterInfo), 10);
  EXPECT_EQ(Info(sys, kFramesDroppedInfo), 10 - kept);
  EXPECT_EQ(QorVoz3InDInterfaceWait(in, 10, &err), QORLIB3_ERR_TIMEOUT);
}

TEST_F(SimSource, PauseStopsFramesAndPlayResumes) {
  // A live source keeps producing in real time, so a pause must actually stop the frames rather
  // than merely fall behind.
  Source("videotestsrc is-live=true ! video/x-raw,width=16,height=8,framerate=100/1");
  QorHandle sys = MakeSystem(kSourceSystem);
  QorHandle in = Input(sys);
  QorHandle control = Interface(sys, QORLIB3_CINTERFACE_INPUT_CONTROL);
  ASSERT_EQ(QorVoz3CallCInterface_0(control, QORLIB3_CMD_INPUT_STOP, &err), 0) << err.message;
  while (Ready(in)) ReadFrame(in);  // what came before the pause
  EXPECT_EQ(QorVoz3InDInterfaceWait(in, 100, &err), QORLIB3_ERR_TIMEOUT);
  ASSERT_EQ(QorVoz3CallCInterface_0(control, QORLIB3_CMD_INPUT_START, &err), 0) << err.message;
  // 16*8 pixels at one byte each = 128 bytes.
  EXPECT_EQ(NextFrame(in).size(), 128u);
  EXPECT_EQ(QorVoz3CallCInterface_0(control, QORLIB3_CMD_INPUT_TRIGGER, &err), 0);
}

TEST_F(SimSource, NoThreadOutlivesDestroyOrExit) {
  Source("videotestsrc is-live=true ! video/x-raw,width=16,height=8,framerate=100/1");
  // GStreamer starts on first use; a first system leaves what it keeps for the process.
  QorHandle first = MakeSystem(kSourceSystem);
  ASSERT_EQ(QorVoz3SystemDestroy(first, &err), 0);
  // The baseline is taken after the first system so that GStreamer's process-wide threads are not
  // counted against later systems.
  int before = Threads();
  for (int round = 0; round < 2; ++round) {
    QorHandle sys = MakeSystem(kSourceSystem);
    QorHandle in = Input(sys);
    NextFrame(in);
    ASSERT_EQ(QorVoz3InDInterfaceWait(in, 10000, &err), 0);
    // An open block checks that Destroy and Exit end the threads even in the middle of a read.
    ASSERT_EQ(QorVoz3InDInterfaceBeginBlock(in, &err), 0);  // left open
    EXPECT_GT(Threads(), before);
    if (round == 0) {
      ASSERT_EQ(QorVoz3SystemDestroy(sys, &err), 0);
    } else {
      // Exit must end the system's threads just as Destroy does. Init afterwards leaves the
      // library initialised as it was before the round.
      ASSERT_EQ(QorVoz3Exit(&err), 0);
      ASSERT_EQ(QorVoz3Init(&err), 0);
    }
    EXPECT_EQ(Threads(), before) << "round " << round;
  }
}

}  // namespace
