// sim_source_changes_test.cpp: system 9 keeps streaming through many PixelFormat, Width and
// Height changes on decoded files, an image sequence of mixed sizes and a live source; the
// software trigger is taken and changes nothing.
#include <string>

#include "sim_source_fixture.h"

namespace {

class SimSourceChanges : public SimSourceTest {
 protected:
  // Makes a file in the test's folder with a gst-launch-1.0 description ending in a sink.
  void Make(const std::string &launch) {
    std::string cmd = "gst-launch-1.0 -q " + launch + " >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
};

struct Media {
  const char *name;
  // The description, with DIR for the test's folder.
  const char *source;
};

const Media kMedia[] = {
    {"MJPEG in AVI", "filesrc location=DIR/long.avi ! decodebin"},
    {"MJPEG in Matroska", "filesrc location=DIR/long.mkv ! decodebin"},
    {"PNGs of mixed sizes",
     "multifilesrc location=DIR/img%d.png index=0 stop-index=2 loop=true "
     "caps=image/png,framerate=200/1 ! pngdec"},
    {"live test source",
     "videotestsrc is-live=true pattern=ball ! video/x-raw,width=48,height=36,framerate=200/1"},
};

std::string Replace(std::string text, const std::string &what, const std::string &with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
    text.replace(at, what.size(), with);
  return text;
}

TEST_F(SimSourceChanges, OptionChangesRenegotiateWithoutEndingTheStream) {
  // Frames decoded and converted at full speed (1000 frames/s, more than the machine makes):
  // the streaming thread is always inside the pipeline when an option changes.
  Make("videotestsrc num-buffers=800 pattern=smpte ! "
       "video/x-raw,width=640,height=480,framerate=1000/1 ! jpegenc quality=50 ! avimux ! "
       "filesink location=" + dir + "/long.avi");
  Make("filesrc location=" + dir + "/long.avi ! avidemux ! matroskamux ! filesink location=" +
       dir + "/long.mkv");
  const int sizes[3][2] = {{32, 24}, {20, 30}, {17, 9}};
  for (int i = 0; i < 3; ++i)
    Make("videotestsrc num-buffers=1 pattern=" + std::to_string(i) + " ! video/x-raw,width=" +
         std::to_string(sizes[i][0]) + ",height=" + std::to_string(sizes[i][1]) +
         " ! pngenc ! filesink location=" + dir + "/img" + std::to_string(i) + ".png");
  QorHandle header = 0;
  ASSERT_EQ(QorVoz3DataheaderCreate(&header, &err), 0);
  const uint32_t kFormats[] = {0x10001, 0x10003, 0x10004};  // the order SetNextEnumVal steps
  const uint32_t kBytesPerPixel[] = {1, 2, 3};
  for (const Media &m : kMedia) {
    SCOPED_TRACE(m.name);
    Source(Replace(m.source, "DIR", dir));
    QorHandle sys = MakeSystem(kSourceSystem);
    QorHandle in = Input(sys);
    int format = 0;
    for (int change = 0; change < 80; ++change) {
      SCOPED_TRACE("change " + std::to_string(change));
      // Every change steps the format and sets a new size; every fourth one the source's own.
      format = (format + 1) % 3;
      ASSERT_EQ(QorVoz3OptionSetNextEnumVal(Interface(sys, kPixelFormatType), 0, &err), 0);
      const bool own = change % 4 == 3;
      const uint32_t w = own ? 0 : 16 + 4 * (change % 5), h = own ? 0 : 10 + 2 * (change % 3);
      ASSERT_EQ(QorVoz3OptionSetScalar(Interface(sys, kWidthType), w, 0, &err), 0);
      ASSERT_EQ(QorVoz3OptionSetScalar(Interface(sys, kHeightType), h, 0, &err), 0);
      // Frames made before the change keep their header; within a few the new one comes.
      bool taken = false;
      for (int frame = 0; frame < 100 && !taken; ++frame) {
        ASSERT_EQ(QorVoz3InDInterfaceWait(in, 10000, &err), 0) << err.message;
        HeaderOf(in, header);
        const uint32_t gotW = U32(header, QORLIB3_DH_WIDTH), gotH = U32(header, QORLIB3_DH_HEIGHT);
        const uint32_t gotFormat = U32(header, QORLIB3_DH_PIXEL_FORMAT);
        std::vector<uint8_t> bytes = ReadFrame(in);
        ASSERT_FALSE(HasFailure());
        taken = gotFormat == kFormats[format] && (own || (gotW == w && gotH == h));
        if (taken) {
          EXPECT_EQ(bytes.size(), uint64_t{gotW} * gotH * kBytesPerPixel[format]);
        }
      }
      ASSERT_TRUE(taken) << "the change never reached the frames";
    }
    EXPECT_EQ(Info(sys, kStreamEndedInfo), 0);
    EXPECT_EQ(QorVoz3SystemDestroy(sys, &err), 0) << err.message;
  }
  QorVoz3DataheaderFree(header, &err);
}

TEST_F(SimSourceChanges, TheSoftwareTriggerIsTakenAndChangesNothing) {
  Source("videotestsrc is-live=true ! video/x-raw,width=16,height=8,framerate=100/1");
  QorHandle sys = MakeSystem(kSourceSystem);
  QorHandle in = Input(sys);
  QorHandle control = Interface(sys, QORLIB3_CINTERFACE_INPUT_CONTROL);
  // Running: taken, and frames keep coming.
  ASSERT_EQ(QorVoz3CallCInterface_0(control, QORLIB3_CMD_INPUT_TRIGGER, &err), 0) << err.message;
  EXPECT_EQ(NextFrame(in).size(), 128u);
  // Stopped: taken, and no frame comes of it.
  ASSERT_EQ(QorVoz3CallCInterface_0(control, QORLIB3_CMD_INPUT_STOP, &err), 0) << err.message;
  while (Ready(in)) ReadFrame(in);
  ASSERT_EQ(QorVoz3CallCInterface_1(control, QORLIB3_CMD_INPUT_TRIGGER, 0, nullptr, &err), 0)
      << err.message;
  EXPECT_EQ(QorVoz3InDInterfaceWait(in, 200, &err), QORLIB3_ERR_TIMEOUT);
  ASSERT_EQ(QorVoz3CallCInterface_0(control, QORLIB3_CMD_INPUT_START, &err), 0) << err.message;
  EXPECT_EQ(NextFrame(in).size(), 128u);
}

}  // namespace
