// camera_library_test.cpp: the fake GigE Vision camera through the qorlib3 operations: its system
// and object, each feature kind read, stepped and set and read back through Aravis, frame bytes
// against Aravis' own fake camera making the same frame, headers of each format, drops, faults
// and the trace. QORSIM_CAMERAS names the helper's address (set by ctest).
#include <arv.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "camera_fakecam.h"
#include "qorlib3.h"
#include "sim_child.h"

namespace {

// This system id is passed to SystemCreate and is also used to look up the camera's name in the
// system list.
constexpr uint32_t kCamId = 16;
constexpr uint32_t kWholeTree = 1;  // search below every object, not only the start's children

// A second Aravis connection reads what the camera holds, not what the library remembers.
struct ArvReader {
  // Stays null when the open fails; tests check it before reading.
  ArvDevice *dev = nullptr;
  // Opens a separate connection to the helper's loopback address, apart from the library's own.
  // Any error is discarded, so a failed open simply leaves dev null.
  ArvReader() {
    GError *e = nullptr;
    dev = arv_open_device("127.0.0.1", &e);
    g_clear_error(&e);
  }
  ~ArvReader() {
    if (dev) g_object_unref(dev);
  }
  // An Aravis error comes back as text starting "error: ", so a failed read shows up in the
  // expectation's output instead of as an empty string.
  std::string Str(const char *name) {
    GError *e = nullptr;
    const char *v = arv_device_get_string_feature_value(dev, name, &e);
    std::string s = e ? std::string("error: ") + e->message : v ? v : "";
    g_clear_error(&e);
    return s;
  }
  double Float(const char *name) {
    GError *e = nullptr;
    double v = arv_device_get_float_feature_value(dev, name, &e);
    g_clear_error(&e);
    return v;
  }
  int64_t Int(const char *name) {
    GError *e = nullptr;
    int64_t v = arv_device_get_integer_feature_value(dev, name, &e);
    g_clear_error(&e);
    return v;
  }
};

class CameraLibraryTest : public ::testing::Test {
 protected:
  // One helper serves the whole suite, so settings written in one test are still on the camera in
  // the next. Tests that change a shared setting such as the frame rate put it back.
  static void SetUpTestSuite() { helper_ = new FakeCam("QOR0001"); }
  static void TearDownTestSuite() {
    delete helper_;
    helper_ = nullptr;
  }
  // Each test gets a fresh library init and system but talks to the same camera process.
  void SetUp() override {
    ASSERT_TRUE(helper_->ready()) << helper_->output();
    ASSERT_EQ(0, QorVoz3Init(&err_)) << err_.message;
    ASSERT_EQ(0, QorVoz3SystemCreate(kCamId, &sys_, &err_)) << err_.message;
  }
  void TearDown() override {
    EXPECT_EQ(0, QorVoz3SystemDestroy(sys_, &err_)) << err_.message;
    EXPECT_EQ(0, QorVoz3Exit(&err_)) << err_.message;
  }
  // Walks the option list by index while ListGetAll returns 1. The type of the entry whose text
  // matches is what SystemGetOptionCInterface needs to return that option's handle.
  QorHandle Option(const char *name) {
    uint32_t type = 0;
    const char *text = nullptr;
    QorHandle list = QorVoz3ListGetStdList(QORLIB3_STDLIST_OPTION);
    for (uint32_t i = 0; QorVoz3ListGetAll(&text, &type, i, list) == 1; i++)
      if (!std::strcmp(text, name)) break;
    QorHandle h = 0;
    EXPECT_EQ(0, QorVoz3SystemGetOptionCInterface(sys_, type, 0, &h, &err_)) << name << err_.message;
    return h;
  }
  // Steps an enumeration until its value's name is entry (names repeat across features, so
  // the value is looked up, not the name): at most 20 steps.
  bool StepTo(QorHandle option, const char *entry) {
    // The enumeration list maps a value code to its entry name.
    QorHandle names = QorVoz3ListGetStdList(QORLIB3_STDLIST_ENUMERATION);
    uint32_t v = 0;
    // Each step moves one entry on with wrapping, so 20 steps reach any entry of an enumeration
    // with up to 20 entries. A failing get or step ends the search with false.
    for (int i = 0; i < 20; i++) {
      if (QorVoz3OptionGetEnumVal(option, &v, &err_) != 0) return false;
      const char *name = QorVoz3ListGetString(v, names);
      if (name && !std::strcmp(name, entry)) return true;
      if (QorVoz3OptionSetNextEnumVal(option, 0, &err_) != 0) return false;
    }
    return false;
  }
  // Initialising the system brings up the camera, and the data interface handle it yields is what
  // Frame reads from.
  void Start() {
    ASSERT_EQ(0, QorVoz3SystemInit(sys_, &err_)) << err_.message;
    ASSERT_EQ(0, QorVoz3SystemGetInDInterface(sys_, QORLIB3_DINTERFACE_ANY, 0, &in_, &err_));
  }
  // The next frame through query, begin, transfer and end; its frame id from the attributes.
  bool Frame(std::vector<uint8_t> *bytes, uint32_t *frameId, QorHandle header = 0) {
    uint64_t ready = 0, done = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls for a ready block for up to 5 s. While none is ready, it waits up to 500 ms for one
    // before asking again.
    while (ready == 0 && std::chrono::steady_clock::now() < until) {
      if (QorVoz3InDInterfaceQueryReady(in_, &ready, &err_) != 0) return false;
      if (ready == 0 && QorVoz3InDInterfaceWait(in_, 500, &err_) == QORLIB3_ERR_TIMEOUT) continue;
    }
    if (!ready) return false;
    // When a header handle is given, the block's type is read into it before the block is opened;
    // the header test relies on this.
    if (header && QorVoz3InDInterfaceGetType(in_, header, &err_) != 0) return false;
    if (QorVoz3InDInterfaceBeginBlock(in_, &err_) != 0) return false;
    // The buffer is sized to exactly the ready byte count, and a short transfer (done below ready)
    // makes the frame count as failed.
    bytes->assign(ready, 0);
    if (QorVoz3InDInterfaceTransfer(in_, bytes->data(), ready, &done, &err_) != 0) return false;
    uint32_t type = 0, object = 0;
    // The first add-on attribute carries the frame id, and its type must equal 0x400020 for the
    // frame to be accepted.
    if (QorVoz3InDInterfaceGetAddOnAtributeNum(in_, 0, &type, &object, frameId, &err_) != 0)
      return false;
    return QorVoz3InDInterfaceEndBlock(in_, &err_) == 0 && done == ready && type == 0x400020;
  }

  static FakeCam *helper_;
  ErrorData err_{};
  QorHandle sys_ = 0, in_ = 0;
};
FakeCam *CameraLibraryTest::helper_ = nullptr;

TEST_F(CameraLibraryTest, SystemListAndObjectNameTheCamera) {
  // The system list entry for kCamId must contain the helper's serial.
  const char *name = QorVoz3ListGetString(kCamId, QorVoz3ListGetStdList(QORLIB3_STDLIST_SYSTEM));
  ASSERT_NE(nullptr, name);
  EXPECT_NE(nullptr, std::strstr(name, "QOR0001")) << name;
  QorObjectId id = 0;
  // Searches from the root through the whole tree for a Camera object of class GigE Vision, whose
  // object-control interface then answers the string queries.
  ASSERT_EQ(0, QorVoz3ObjectSearch(0, QORLIB3_NONE, "Camera", "GigE Vision", nullptr, kWholeTree,
                                   &id, &err_))
      << err_.message;
  QorHandle control = 0;
  ASSERT_EQ(0, QorVoz3GetCInterface(id, QORLIB3_CINTERFACE_OBJECT_CONTROL, &control, &err_));
  QorVoz3String text{};
  ASSERT_EQ(0, QorVoz3StrAlloc(&text, 256, &err_));
  // The string calls are accepted at zero or below, and the same text buffer is reused for both
  // queries.
  ASSERT_LE(QorVoz3CallCInterface_1(control, QORLIB3_CMD_SERIAL_NUMBER, 0, &text, &err_), 0);
  EXPECT_STREQ("QOR0001", QorVoz3Str2CStr(&text));
  ASSERT_LE(QorVoz3CallCInterface_1(control, QORLIB3_CMD_DESCRIPTION, 0, &text, &err_), 0);
  EXPECT_NE(nullptr, std::strstr(QorVoz3Str2CStr(&text), "GigE Vision camera at 127.0.0.1"));
  QorVoz3StrFree(&text);
}

TEST_F(CameraLibraryTest, EachKindReachesTheCamera) {
  ArvReader arv;
  ASSERT_NE(nullptr, arv.dev);
  // Float scalar in microseconds, and its second unit.
  QorHandle exposure = Option("ExposureTime");
  // Unit 0 is the feature's first unit, microseconds, so 5000 lands as 5000 us.
  ASSERT_EQ(0, QorVoz3OptionSetScalar(exposure, 5000, 0, &err_)) << err_.message;
  EXPECT_DOUBLE_EQ(5000, arv.Float("ExposureTime"));
  // Unit 2 selects milliseconds: 7 times the factor 1000 gives 7000 us on the camera.
  ASSERT_EQ(0, QorVoz3OptionSetScalar(exposure, 7, 2 /* ms */, &err_)) << err_.message;
  EXPECT_DOUBLE_EQ(7000, arv.Float("ExposureTime"));
  // A relative step in the first unit: 7000 + 1 = 7001 us.
  ASSERT_EQ(0, QorVoz3OptionRelScalar(exposure, 1, 0, &err_));
  EXPECT_DOUBLE_EQ(7001, arv.Float("ExposureTime"));
  // Float in hundredths of a dB.
  QorHandle gain = Option("Gain");
  ASSERT_EQ(0, QorVoz3OptionSetScalar(gain, 1250, 0, &err_)) << err_.message;
  EXPECT_DOUBLE_EQ(12.5, arv.Float("Gain"));
  int32_t v = 0;
  // Read back in whole dB (unit 5), the 1250 hundredths written above come back as 12.
  ASSERT_EQ(0, QorVoz3OptionGetScalar(gain, &v, 5 /* dB */, &err_));
  EXPECT_EQ(12, v);
  // Integer with an increment: a step moves by it, a value off the step is refused.
  QorHandle width = Option("Width");
  ASSERT_EQ(0, QorVoz3OptionSetScalar(width, 320, 0, &err_)) << err_.message;
  ASSERT_EQ(0, QorVoz3OptionRelScalar(width, 4, 0, &err_));
  EXPECT_EQ(324, arv.Int("Width"));
  // 325 is not 320 plus a multiple of the increment 4, so the write fails and the camera keeps
  // 324.
  EXPECT_NE(0, QorVoz3OptionSetScalar(width, 325, 0, &err_));
  EXPECT_EQ(324, arv.Int("Width"));
  // The region as one rectangle follows.
  uint32_t x, y, w, h;
  // The ROI option combines offsets and size into one rectangle, so its width is the 324 just set.
  ASSERT_EQ(0, QorVoz3OptionGetRect(Option("ROI"), &x, &y, &w, &h, &err_));
  EXPECT_EQ(324u, w);
  // The relative change adds 8 to x and 2 to y and removes 4 from the width. Starting from zero
  // offsets, this gives OffsetX 8, OffsetY 2 and Width 324 - 4 = 320.
  ASSERT_EQ(0, QorVoz3OptionRelRect(Option("ROI"), 8, 2, -4, 0, &err_)) << err_.message;
  EXPECT_EQ(8, arv.Int("OffsetX"));
  EXPECT_EQ(2, arv.Int("OffsetY"));
  EXPECT_EQ(320, arv.Int("Width"));
  // Enumeration: next entry, wrapping.
  QorHandle mode = Option("TriggerMode");
  // StepTo brings the mode to Off first, so the next two steps give a known On and then wrap back
  // to Off.
  ASSERT_TRUE(StepTo(mode, "Off"));
  ASSERT_EQ(0, QorVoz3OptionSetNextEnumVal(mode, 0, &err_));
  EXPECT_EQ("On", arv.Str("TriggerMode"));
  ASSERT_EQ(0, QorVoz3OptionSetNextEnumVal(mode, 0, &err_));
  EXPECT_EQ("Off", arv.Str("TriggerMode"));
  // Read-only numbers: infos with their unit.
  uint32_t type = 0, unit = 0;
  const char *text = nullptr;
  QorHandle infos = QorVoz3ListGetStdList(QORLIB3_STDLIST_INFO);
  // Read-only features are found by name in the info list, and the matching entry's type selects
  // the info interface.
  for (uint32_t i = 0; QorVoz3ListGetAll(&text, &type, i, infos) == 1; i++)
    if (!std::strcmp(text, "DeviceTemperature")) break;
  QorHandle temp = 0;
  ASSERT_EQ(0, QorVoz3SystemGetCInterface(sys_, type, 0, &temp, &err_)) << err_.message;
  // The value comes back as a whole number together with a unit code, which the unit list turns
  // into "C".
  ASSERT_EQ(0, QorVoz3GetInfoScalarVal(temp, &v, &unit, &err_));
  EXPECT_EQ(42, v);  // 41.5 C rounded
  EXPECT_STREQ("C", QorVoz3ListGetString(unit, QorVoz3ListGetStdList(QORLIB3_STDLIST_UNIT)));
}

TEST_F(CameraLibraryTest, RefusedWriteNamesTheFeatureInAravisWords) {
  ASSERT_EQ(0, QorVoz3OptionSetScalar(Option("Width"), 2048, 0, &err_));
  // Within the library's range, beyond the camera's: OffsetX 2040 + Width 2048 is refused by
  // neither here, so ask for an exposure Aravis' range check refuses after a unit change.
  int rc = QorVoz3OptionSetScalar(Option("BlackLevel"), 300, 0, &err_);
  // A refused write returns QORLIB3_ERR_BAD_ARGUMENT, and its message names the feature.
  EXPECT_EQ(QORLIB3_ERR_BAD_ARGUMENT, rc);
  EXPECT_NE(nullptr, std::strstr(err_.message, "BlackLevel")) << err_.message;
}

TEST_F(CameraLibraryTest, FrameBytesAreThoseAravisMakesForTheSameFrameId) {
  // A small Mono8 frame keeps the payload at 64 * 48 = 3072 bytes.
  ASSERT_EQ(0, QorVoz3OptionSetScalar(Option("Width"), 64, 0, &err_));
  ASSERT_EQ(0, QorVoz3OptionSetScalar(Option("Height"), 48, 0, &err_));
  ASSERT_TRUE(StepTo(Option("PixelFormat"), "Mono8"));
  Start();
  std::vector<uint8_t> got;
  uint32_t frameId = 0;
  ASSERT_TRUE(Frame(&got, &frameId)) << err_.message;
  ASSERT_EQ(64u * 48u, got.size());
  // Aravis' own fake camera, in this process, with the same description and registers, makes
  // the same frame for the same id.
  ArvFakeCamera *fake = arv_fake_camera_new_full("ORACLE", QOR_FAKECAM_XML);
  ASSERT_NE(nullptr, fake);
  ArvReader arv;
  // These register values are copied from the helper's camera into the in-process fake, so both
  // make frames from the same settings.
  const uint32_t regs[] = {0x100, 0x104, 0x108, 0x10c, 0x128, 0x130, 0x134, 0x110, 0x120};
  for (uint32_t r : regs) {
    uint32_t value = 0;
    GError *e = nullptr;
    ASSERT_TRUE(arv_device_read_register(arv.dev, r, &value, &e)) << (e ? e->message : "");
    arv_fake_camera_write_register(fake, r, value);
  }
  // The payload size follows from the copied registers, and the buffer is allocated to exactly
  // that size.
  size_t payload = arv_fake_camera_get_payload(fake);
  ArvBuffer *b = arv_buffer_new_allocate(payload);
  guint32 packet = 1500;
  // Each fill advances the fake's frame id, and filling stops once the buffer holds frameId. The
  // bound of frameId + 1 fills ends the loop if it never matches, and the assertion below then
  // fails.
  for (uint32_t i = 0; i < frameId + 1 && arv_buffer_get_frame_id(b) != frameId; i++)
    arv_fake_camera_fill_buffer(fake, b, &packet);
  ASSERT_EQ(frameId, arv_buffer_get_frame_id(b));
  size_t size = 0;
  const uint8_t *want = static_cast<const uint8_t *>(arv_buffer_get_image_data(b, &size));
  ASSERT_EQ(got.size(), size);
  // The whole image is compared byte for byte.
  EXPECT_EQ(0, std::memcmp(want, got.data(), size));
  g_object_unref(b);
  g_object_unref(fake);
}

TEST_F(CameraLibraryTest, HeadersOfEachFormat) {
  ASSERT_EQ(0, QorVoz3OptionSetScalar(Option("Width"), 64, 0, &err_));
  ASSERT_EQ(0, QorVoz3OptionSetScalar(Option("Height"), 48, 0, &err_));
  Start();
  QorHandle header = 0;
  // One header object is reused for every format; Frame fills it through GetType before each
  // block.
  ASSERT_EQ(0, QorVoz3DataheaderCreate(&header, &err_));
  struct Case {
    const char *entry;
    uint32_t format, layout, bitsPerPixel;
  } cases[] = {{"Mono8", 0x10001, 0x20000, 8},   {"Mono12", 0x10003, 0x20000, 16},
               {"Mono16", 0x10003, 0x20000, 16}, {"BayerRG8", 0x10002, 0x20000, 8},
               {"RGB8", 0x10004, 0x20004, 24},   {"BGR8", 0x10004, 0x20004, 24}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    ASSERT_TRUE(StepTo(Option("PixelFormat"), c.entry)) << err_.message;
    std::vector<uint8_t> bytes;
    uint32_t id = 0;
    ASSERT_TRUE(Frame(&bytes, &id, header)) << err_.message;
    uint32_t format = 0, layout = 0, bpp = 0;
    // Header fields 9, 10 and 11 hold format, layout and bits per pixel. A failed read leaves the
    // value at zero, which then shows up as a mismatch.
    QorVoz3DataheaderGetU32(header, 9, &format, &err_);
    QorVoz3DataheaderGetU32(header, 10, &layout, &err_);
    QorVoz3DataheaderGetU32(header, 11, &bpp, &err_);
    EXPECT_EQ(c.format, format);
    EXPECT_EQ(c.layout, layout);
    EXPECT_EQ(c.bitsPerPixel, bpp);
    // The byte count follows bits per pixel: Mono12 is carried in 16 bits, giving 64 * 48 * 16 / 8
    // = 6144 bytes, and RGB8 gives 64 * 48 * 24 / 8 = 9216.
    EXPECT_EQ(64u * 48u * c.bitsPerPixel / 8, bytes.size());
  }
  QorVoz3DataheaderFree(header, &err_);
}

TEST_F(CameraLibraryTest, DropsAreCountedWhenTheClientStopsReading) {
  ASSERT_EQ(0, QorVoz3OptionSetScalar(Option("Width"), 64, 0, &err_));
  ASSERT_EQ(0, QorVoz3OptionSetScalar(Option("Height"), 48, 0, &err_));
  // Unit 3 selects Hz, so the camera sends 200 frames per second while the test reads none.
  ASSERT_EQ(0, QorVoz3OptionSetScalar(Option("AcquisitionFrameRate"), 200, 3 /* Hz */, &err_));
  Start();
  uint32_t type = 0;
  const char *text = nullptr;
  QorHandle infos = QorVoz3ListGetStdList(QORLIB3_STDLIST_INFO);
  for (uint32_t i = 0; QorVoz3ListGetAll(&text, &type, i, infos) == 1; i++)
    if (!std::strcmp(text, "FramesDropped")) break;
  QorHandle dropped = 0;
  ASSERT_EQ(0, QorVoz3SystemGetCInterface(sys_, type, 0, &dropped, &err_));
  int32_t v = 0;
  uint32_t unit = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls the FramesDropped info every 20 ms until it reaches 10 or 10 s have passed.
  while (v < 10 && std::chrono::steady_clock::now() < until) {
    ASSERT_EQ(0, QorVoz3GetInfoScalarVal(dropped, &v, &unit, &err_));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GE(v, 10);
  // Puts the rate back to 25 Hz because the camera is shared with the suite's later tests.
  ASSERT_EQ(0, QorVoz3OptionSetScalar(Option("AcquisitionFrameRate"), 25, 3, &err_));
}

TEST_F(CameraLibraryTest, TriggerWithTriggerModeOffAndRestartAreAccepted) {
  Start();
  ASSERT_TRUE(StepTo(Option("TriggerMode"), "Off"));
  QorHandle input = 0, transfer = 0;
  ASSERT_EQ(0, QorVoz3SystemGetCInterface(sys_, QORLIB3_CINTERFACE_INPUT_CONTROL, 0, &input, &err_));
  ASSERT_EQ(0, QorVoz3SystemGetCInterface(sys_, QORLIB3_CINTERFACE_TRANSFER_CONTROL, 0, &transfer,
                                          &err_));
  // The trigger is accepted with TriggerMode Off, and after a restart the next frame must still
  // arrive.
  EXPECT_EQ(0, QorVoz3CallCInterface_0(input, QORLIB3_CMD_INPUT_TRIGGER, &err_)) << err_.message;
  EXPECT_EQ(0, QorVoz3CallCInterface_0(transfer, QORLIB3_CMD_TRANSFER_RESTART, &err_)) << err_.message;
  std::vector<uint8_t> bytes;
  uint32_t id = 0;
  EXPECT_TRUE(Frame(&bytes, &id)) << err_.message;
  // Stopping and then starting the input must again deliver a frame, showing that acquisition
  // resumes.
  EXPECT_EQ(0, QorVoz3CallCInterface_0(input, QORLIB3_CMD_INPUT_STOP, &err_)) << err_.message;
  EXPECT_EQ(0, QorVoz3CallCInterface_0(input, QORLIB3_CMD_INPUT_START, &err_)) << err_.message;
  EXPECT_TRUE(Frame(&bytes, &id)) << err_.message;
}

}  // namespace
