// sim_ring_exact_test.cpp: the shared ring's bounds in bytes, the frame a block opens being the
// one described, exact counts at shutdown, and the messages for ids the registry lacks. Each
// case runs in a child, since the switches are read once per process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qorlib3.h"
#include "sim_child.h"

namespace {

// Both ids are passed to QorVoz3SystemGetCInterface as interface types, next to the library's
// named ones; Open fetches them only for system 1, and the last test fetches kFrameCounter again
// for system 9.
constexpr uint32_t kFrameRate = 0x400104, kFrameCounter = 0x500002;

// One child's session: the error record every call reports into, and the handles Open fills; the
// four control handles stay 0 when Open is given an id other than 1.
struct Sim {
  ErrorData e{};
  QorHandle sys = 0, in = 0, control = 0, restart = 0, counter = 0, rate = 0;
};

// Runs Init, SystemCreate, SystemInit and takes input data interface 0 of any type, in that order;
// for any id but 1 it returns there, so system 9 callers must not use control, restart, counter or
// rate. Callers pass a nonzero result straight back as the child's exit code.
int Open(Sim &s, uint32_t id = 1) {
  CHILD_CHECK(QorVoz3Init(&s.e) == 0);
  CHILD_CHECK(QorVoz3SystemCreate(id, &s.sys, &s.e) == 0);
  CHILD_CHECK(QorVoz3SystemInit(s.sys, &s.e) == 0);
  CHILD_CHECK(QorVoz3SystemGetInDInterface(s.sys, QORLIB3_DINTERFACE_ANY, 0, &s.in, &s.e) == 0);
  if (id != 1) return 0;
  CHILD_CHECK(QorVoz3SystemGetCInterface(s.sys, QORLIB3_CINTERFACE_INPUT_CONTROL, 0, &s.control,
                                         &s.e) == 0);
  CHILD_CHECK(QorVoz3SystemGetCInterface(s.sys, QORLIB3_CINTERFACE_TRANSFER_CONTROL, 0,
                                         &s.restart, &s.e) == 0);
  CHILD_CHECK(QorVoz3SystemGetCInterface(s.sys, kFrameCounter, 0, &s.counter, &s.e) == 0);
  CHILD_CHECK(QorVoz3SystemGetCInterface(s.sys, kFrameRate, 0, &s.rate, &s.e) == 0);
  return 0;
}

// The call's return code is ignored: if the read fails, v keeps -1, which is below any target the
// wait loops use, so they simply run to their bound.
int32_t Counter(Sim &s) {
  int32_t v = -1;
  uint32_t unit = 0;
  QorVoz3GetInfoScalarVal(s.counter, &v, &unit, &s.e);
  return v;
}

// The gradient's first byte is the frame number (mod 256). -1: none ready.
int ReadFrameNumber(Sim &s) {
  // Query, begin block, transfer and end block, in that order. The buffer is sized to exactly the
  // reported bytes, and each failing step has its own negative code, so a CHILD_CHECK comparing
  // with a frame number fails whichever step broke.
  uint64_t ready = 0, done = 0;
  // A failed query counts the same as an empty ring and gives -1.
  if (QorVoz3InDInterfaceQueryReady(s.in, &ready, &s.e) != 0 || ready == 0) return -1;
  std::vector<uint8_t> frame(ready);
  if (QorVoz3InDInterfaceBeginBlock(s.in, &s.e) != 0) return -2;
  if (QorVoz3InDInterfaceTransfer(s.in, frame.data(), ready, &done, &s.e) != 0) return -3;
  if (QorVoz3InDInterfaceEndBlock(s.in, &s.e) != 0) return -4;
  return frame[0];
}

// A number the statistics file holds under key, or -1.
long long Stat(const std::string &json, const char *key) {
  // The key is matched with its quotes and the following colon and space, so frames_made cannot
  // match inside a longer key. Only the first occurrence counts, and atoll yields 0 if no digits
  // follow.
  std::string k = std::string("\"") + key + "\": ";
  size_t at = json.find(k);
  return at == std::string::npos ? -1 : std::atoll(json.c_str() + at + k.size());
}

// Every frame made was taken by a block, dropped, or is still waiting.
void ExpectEveryFrameCounted(const std::string &json) {
  EXPECT_GE(Stat(json, "frames_made"), 0) << json;
  // A missing key gives -1, which unbalances the sum, so absent counters fail here too. Example
  // from the held-client test: 31 made = 1 begun + 26 dropped + 4 waiting.
  EXPECT_EQ(Stat(json, "frames_made"), Stat(json, "blocks_begun") +
                                           Stat(json, "frames_dropped") +
                                           Stat(json, "frames_waiting"))
      << json;
}

TEST(SimRingExact, TheByteBoundKeepsAsManyFramesAsFit) {
  struct Case {
    const char *buffers, *bytes;
    std::vector<int> frames;  // 10 triggered 640x480 frames (307200 bytes each): which arrive
  };
  // Each frame is 640*480 = 307200 bytes. 1000000 / 307200 is about 3.26, so 3 fit, and the newest
  // three, 7 to 9, are kept.
  const Case cases[] = {
      {"0", "1000000", {7, 8, 9}},   // 3 fit in the bytes, no bound in frames
      {"2", "1000000", {8, 9}},      // the frame bound is the tighter one
      {"0", "1", {9}},               // one frame always fits, however large
      {"4", nullptr, {6, 7, 8, 9}},  // the default byte bound is far above 4 frames
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.buffers) + " / " + (c.bytes ? c.bytes : "default"));
    std::string stats = TempPath("ring_bytes");
    std::vector<std::pair<const char *, std::string>> env = {{"QORSIM_STATS", stats},
                                                             {"QORSIM_BUFFERS", c.buffers}};
    if (c.bytes) env.push_back({"QORSIM_BUFFER_BYTES", c.bytes});
    EXPECT_EQ(InChild(env,
                      [&] {
                        Sim s;
                        if (int rc = Open(s)) return rc;
                        // With the input stopped, only the ten triggers make frames. The cases
                        // expect those frames to carry numbers 0 to 9.
                        CHILD_CHECK(QorVoz3CallCInterface_0(s.control, QORLIB3_CMD_INPUT_STOP,
                                                            &s.e) == 0);
                        CHILD_CHECK(QorVoz3CallCInterface_0(
                                        s.restart, QORLIB3_CMD_TRANSFER_RESTART, &s.e) == 0);
                        for (int i = 0; i < 10; ++i)
                          CHILD_CHECK(QorVoz3CallCInterface_0(
                                          s.control, QORLIB3_CMD_INPUT_TRIGGER, &s.e) == 0);
                        // The ring drops the oldest frames, and the kept ones come out oldest
                        // first. For the 1000000-byte case the reads give 7, 8 and 9, then -1.
                        for (int frame : c.frames) CHILD_CHECK(ReadFrameNumber(s) == frame);
                        CHILD_CHECK(ReadFrameNumber(s) == -1);
                        CHILD_CHECK(QorVoz3Exit(&s.e) == 0);
                        return 0;
                      }),
              0);
    std::string json = ReadFile(stats);
    // Dropped is 10 minus the frames kept: 7, 8, 9 and 6 for the four cases.
    EXPECT_EQ(Stat(json, "frames_dropped"), 10 - static_cast<long long>(c.frames.size()))
        << json;
    ExpectEveryFrameCounted(json);
    std::remove(stats.c_str());
  }
}

TEST(SimRingExact, AMalformedByteBoundFailsInitNamingIt) {
  // "0" is refused here, although QORSIM_BUFFERS accepts "0" as no bound in frames. Suffixes and
  // signs are refused as well. Each failure must return BAD_ARGUMENT and quote the value in the
  // message.
  for (const char *bad : {"0", "lots", "-5", "1k"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(InChild({{"QORSIM_BUFFER_BYTES", bad}},
                      [&] {
                        ErrorData e{};
                        CHILD_CHECK(QorVoz3Init(&e) == QORLIB3_ERR_BAD_ARGUMENT);
                        CHILD_CHECK(std::string(e.message).find(
                                        std::string("QORSIM_BUFFER_BYTES: \"") + bad + "\"") !=
                                    std::string::npos);
                        return 0;
                      }),
              0);
  }
}

// A client that read one frame and then made no call while frames kept coming due (a viewer
// held in single-step): the frames made meanwhile are counted however the session ends.
TEST(SimRingExact, FramesThatCameDueAfterTheLastCallAreCounted) {
  enum End { EXIT, DESTROY_THEN_EXIT, STOP_THEN_EXIT };
  for (End end : {EXIT, DESTROY_THEN_EXIT, STOP_THEN_EXIT}) {
    SCOPED_TRACE(end);
    std::string stats = TempPath("ring_exact");
    // Filled only after the child ends, from the statistics file; the child's own copy is never
    // seen here.
    int made = 0;
    EXPECT_EQ(InChild({{"QORSIM_STATS", stats}},
                      [&] {
                        Sim s;
                        if (int rc = Open(s)) return rc;
                        // The rate option is set before the first wait; frames then keep coming
                        // while the client is held.
                        CHILD_CHECK(QorVoz3OptionSetScalar(s.rate, 200, 0, &s.e) == 0);
                        CHILD_CHECK(QorVoz3InDInterfaceWait(s.in, 5000, &s.e) == 0);
                        CHILD_CHECK(ReadFrameNumber(s) >= 0);
                        // Held: no frame call, bounded, until 30 more frames were made.
                        for (int i = 0; i < 5000 && Counter(s) < 31; ++i) usleep(1000);
                        CHILD_CHECK(Counter(s) >= 31);
                        if (end == DESTROY_THEN_EXIT)
                          CHILD_CHECK(QorVoz3SystemDestroy(s.sys, &s.e) == 0);
                        if (end == STOP_THEN_EXIT)
                          CHILD_CHECK(QorVoz3CallCInterface_0(s.control, QORLIB3_CMD_INPUT_STOP,
                                                              &s.e) == 0);
                        CHILD_CHECK(QorVoz3Exit(&s.e) == 0);
                        return 0;
                      }),
              0);
    std::string json = ReadFile(stats);
    made = static_cast<int>(Stat(json, "frames_made"));
    EXPECT_GE(made, 31) << json;
    EXPECT_EQ(Stat(json, "blocks_begun"), 1) << json;
    // With 31 made, one was taken by the block and four wait, so 31 - 1 - 4 = 26 were dropped. The
    // same counts must hold whether the session ends by Exit alone, by Destroy first, or by
    // stopping the input first.
    EXPECT_EQ(Stat(json, "frames_waiting"), 4) << json;  // the ring full of the newest
    EXPECT_EQ(Stat(json, "frames_dropped"), made - 1 - 4) << json;
    ExpectEveryFrameCounted(json);
    std::remove(stats.c_str());
  }
}

TEST(SimRegistry, AnUnknownIdNamesWhatTheRegistryHolds) {
  struct Case {
    const char *source;  // QORSIM_SOURCE, null: unset
    uint32_t id;
    const char *message;
  };
  // Id 9 joins the listed ids only when QORSIM_SOURCE is set. Without it, asking for 9 gives a
  // message naming the missing variable instead of the list.
  const Case cases[] = {
      {nullptr, 7, "system id 7 is not in the catalogue (1, 2, 3, 4, 5, 6, 8)"},
      {"videotestsrc", 7, "system id 7 is not in the catalogue (1, 2, 3, 4, 5, 6, 8, 9)"},
      {nullptr, 9,
       "system id 9 (SimSource) needs QORSIM_SOURCE, a GStreamer launch description of a "
       "source"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::pair<const char *, std::string>> env;
    if (c.source) env.push_back({"QORSIM_SOURCE", c.source});
    EXPECT_EQ(InChild(env,
                      [&] {
                        // Unsetting inside the child makes the null cases hold even when the
                        // test's own environment has QORSIM_SOURCE.
                        if (!c.source) unsetenv("QORSIM_SOURCE");
                        ErrorData e{};
                        QorHandle sys = 0;
                        CHILD_CHECK(QorVoz3Init(&e) == 0);
                        CHILD_CHECK(QorVoz3SystemCreate(c.id, &sys, &e) ==
                                    QORLIB3_ERR_UNKNOWN_SYSTEM);
                        CHILD_CHECK(std::string(e.message) == c.message);
                        CHILD_CHECK(QorVoz3Exit(&e) == 0);
                        return 0;
                      }),
              0);
  }
}

// PNGs alternating 320x240 and 160x120 at 300 frames/s into a ring of one frame, read by a
// client that follows the documented sequence slowly: each block holds exactly the frame the
// query and the header described, and no transfer reads past it.
TEST(SimSourceRing, EveryBlockHoldsTheFrameItsDescriptionNamed) {
  std::string dir = TempPath("alternating");
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  struct Image {
    uint32_t w, h;
    uint8_t level;
  };
  // The two sizes get different grey levels, so a frame's content shows which image it came from,
  // independently of the header.
  const Image images[] = {{320, 240, 60}, {160, 120, 200}};
  // Four files, img0 to img3, alternate the two sizes; multifilesrc loops over them through the %d
  // in its location.
  for (int i = 0; i < 4; ++i) {
    const Image &m = images[i % 2];
    std::string cmd = "convert -size " + std::to_string(m.w) + "x" + std::to_string(m.h) +
                      " xc:'rgb(" + std::to_string(m.level) + "," + std::to_string(m.level) +
                      "," + std::to_string(m.level) + ")' -depth 8 -type Grayscale '" + dir +
                      "/img" + std::to_string(i) + ".png'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  std::string source = "multifilesrc location=" + dir +
                       "/img%d.png loop=true caps=image/png,framerate=300/1 ! pngdec";
  // QORSIM_BUFFERS of 1 makes a ring that holds one frame, so every newer frame replaces the
  // waiting one.
  EXPECT_EQ(InChild({{"QORSIM_SOURCE", source}, {"QORSIM_BUFFERS", "1"}},
                    [&] {
                      Sim s;
                      if (int rc = Open(s, 9)) return rc;
                      QorHandle header = 0;
                      CHILD_CHECK(QorVoz3DataheaderCreate(&header, &s.e) == 0);
                      // Sized for the larger image, 320*240 = 76800 bytes, plus one.
                      std::vector<uint8_t> frame(320 * 240 + 1);
                      for (int n = 0; n < 40; ++n) {
                        uint64_t ready = 0, done = 0;
                        CHILD_CHECK(QorVoz3InDInterfaceWait(s.in, 10000, &s.e) == 0);
                        CHILD_CHECK(QorVoz3InDInterfaceQueryReady(s.in, &ready, &s.e) == 0);
                        CHILD_CHECK(ready > 0);
                        CHILD_CHECK(QorVoz3InDInterfaceGetType(s.in, header, &s.e) == 0);
                        uint32_t w = 0, h = 0;
                        CHILD_CHECK(QorVoz3DataheaderGetU32(header, QORLIB3_DH_WIDTH, &w,
                                                            &s.e) == 0);
                        CHILD_CHECK(QorVoz3DataheaderGetU32(header, QORLIB3_DH_HEIGHT, &h,
                                                            &s.e) == 0);
                        // The images are 8-bit greyscale, so the ready bytes must equal width
                        // times height: 76800 or 19200.
                        CHILD_CHECK(uint64_t{w} * h == ready);
                        // The slow client itself: frames keep arriving into the full ring.
                        usleep(15000);
                        // The ready count and the header were read before the sleep, and newer
                        // frames arrived during it. The block must still open the frame they
                        // described, or the size or level checks below fail.
                        CHILD_CHECK(QorVoz3InDInterfaceBeginBlock(s.in, &s.e) == 0);
                        CHILD_CHECK(QorVoz3InDInterfaceTransfer(s.in, frame.data(), ready, &done,
                                                                &s.e) == 0);
                        CHILD_CHECK(done == ready);
                        // Once the whole frame has been transferred, even one more byte must be
                        // refused with BLOCK_STATE.
                        CHILD_CHECK(QorVoz3InDInterfaceTransfer(s.in, frame.data(), 1, &done,
                                                                &s.e) ==
                                    QORLIB3_ERR_BLOCK_STATE);
                        // A 320-wide frame comes from img0 or img2, at level 60; a 160-wide one
                        // from img1 or img3, at 200.
                        uint8_t level = w == 320 ? 60 : 200;
                        for (uint64_t i = 0; i < ready; ++i) CHILD_CHECK(frame[i] == level);
                        CHILD_CHECK(QorVoz3InDInterfaceEndBlock(s.in, &s.e) == 0);
                      }
                      QorVoz3DataheaderFree(header, &s.e);
                      CHILD_CHECK(QorVoz3Exit(&s.e) == 0);
                      return 0;
                    }),
            0);
}

// A source far faster than a client that reads nothing, with a ring as deep as a million
// frames: the bytes bound it to what fits, the rest counted as dropped.
TEST(SimSourceRing, TheByteBoundHoldsForASourceThatNobodyReads) {
  // Used, like kFrameCounter, as an interface type for QorVoz3SystemGetCInterface.
  constexpr uint32_t kFramesDropped = 0x500004;
  const uint64_t kFrame = 640 * 480;
  std::string source = "videotestsrc num-buffers=40 ! video/x-raw,format=GRAY8,width=640,"
                       "height=480,framerate=1000/1";
  // The frame bound of a million does not bind here: the bytes are 3.5 frames, 1075200, so 3 fit
  // and 40 - 3 = 37 are dropped.
  EXPECT_EQ(InChild({{"QORSIM_SOURCE", source},
                     {"QORSIM_BUFFERS", "1000000"},
                     {"QORSIM_BUFFER_BYTES", std::to_string(3 * kFrame + kFrame / 2)}},
                    [&] {
                      Sim s;
                      if (int rc = Open(s, 9)) return rc;
                      QorHandle counter = 0, dropped = 0;
                      CHILD_CHECK(QorVoz3SystemGetCInterface(s.sys, kFrameCounter, 0, &counter,
                                                             &s.e) == 0);
                      CHILD_CHECK(QorVoz3SystemGetCInterface(s.sys, kFramesDropped, 0, &dropped,
                                                             &s.e) == 0);
                      int32_t made = 0, lost = 0;
                      uint32_t unit = 0;
                      // Bounded: until the source made all its frames.
                      for (int i = 0; i < 10000 && made < 40; ++i) {
                        CHILD_CHECK(QorVoz3GetInfoScalarVal(counter, &made, &unit, &s.e) == 0);
                        usleep(1000);
                      }
                      CHILD_CHECK(made == 40);
                      CHILD_CHECK(QorVoz3GetInfoScalarVal(dropped, &lost, &unit, &s.e) == 0);
                      CHILD_CHECK(lost == 37);  // 3 frames fit in the bytes
                      int read = 0;
                      // Drains the ring until the first Wait that does not return 0 within 300.
                      // Each frame found must be exactly one full 640*480 frame.
                      while (QorVoz3InDInterfaceWait(s.in, 300, &s.e) == 0) {
                        uint64_t ready = 0, done = 0;
                        std::vector<uint8_t> frame(kFrame);
                        CHILD_CHECK(QorVoz3InDInterfaceQueryReady(s.in, &ready, &s.e) == 0);
                        CHILD_CHECK(ready == kFrame);
                        CHILD_CHECK(QorVoz3InDInterfaceBeginBlock(s.in, &s.e) == 0);
                        CHILD_CHECK(QorVoz3InDInterfaceTransfer(s.in, frame.data(), ready, &done,
                                                                &s.e) == 0);
                        CHILD_CHECK(QorVoz3InDInterfaceEndBlock(s.in, &s.e) == 0);
                        ++read;
                      }
                      // Only the three frames that fit in the bytes reach the client.
                      CHILD_CHECK(read == 3);
                      CHILD_CHECK(QorVoz3Exit(&s.e) == 0);
                      return 0;
                    }),
            0);
}

}  // namespace
