// camera_frames_test.cpp: frames of the fake GigE Vision camera through the backend: headers of
// each format, frame ids, drops when nobody reads, restart, and a camera that goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "camera_fixture.h"

namespace {

using namespace sim::cam;
using Clock = std::chrono::steady_clock;

// Sets the fake camera small and fast so the tests do not wait on frames.
void SmallAndFast(CameraTest *t, Camera *cam, int64_t width, int64_t height, int64_t mhz) {
  std::string why;
  ASSERT_TRUE(feature_set(cam, *feature_find(cam, "Width"), width, &why)) << why;
  ASSERT_TRUE(feature_set(cam, *feature_find(cam, "Height"), height, &why)) << why;
  ASSERT_TRUE(feature_set(cam, *feature_find(cam, "AcquisitionFrameRate"), mhz, &why)) << why;
  (void)t;
}

// Waits (bounded) for the next whole frame and reads it all.
bool NextFrame(Camera *cam, FrameInfo *info, std::vector<uint8_t> *bytes) {
  std::string why;
  if (frames_wait(cam, 5000, &why) != FRAME_READY) return false;
  if (!frames_begin(cam, info)) return false;
  bytes->resize(info->bytes);
  frames_copy(cam, 0, info->bytes, bytes->data());
  frames_end(cam);
  return true;
}

TEST_F(CameraTest, EachDeliveredFormatComesWithItsHeader) {
  SmallAndFast(this, cam_, 64, 48, 100000);
  const char *formats[] = {"Mono8", "Mono10", "Mono12", "Mono14", "Mono16", "BayerRG8",
                           "BayerGR8", "BayerGB8", "BayerBG8", "RGB8", "BGR8"};
  for (const char *name : formats) {
    SCOPED_TRACE(name);
    std::string why;
    ASSERT_TRUE(feature_set(cam_, F("PixelFormat"), Code("PixelFormat", name), &why)) << why;
    ASSERT_TRUE(command_start(cam_, 4, &why)) << why;
    FrameInfo info{};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(NextFrame(cam_, &info, &bytes));
    const PixelMapping *m = pixel_mapping(uint32_t(ArvInt("PixelFormat")));
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(m, info.format);
    EXPECT_EQ(64u, info.width);
    EXPECT_EQ(48u, info.height);
    EXPECT_EQ(uint64_t(64) * 48 * m->elementsPerPixel * m->bitsPerElement / 8, info.bytes);
    ASSERT_TRUE(command_stop(cam_, &why)) << why;
  }
}

TEST_F(CameraTest, FrameIdsCountUpAndBytesAreTheCamerasOwn) {
  SmallAndFast(this, cam_, 128, 96, 50000);
  std::string why;
  ASSERT_TRUE(feature_set(cam_, F("PixelFormat"), Code("PixelFormat", "Mono8"), &why)) << why;
  ASSERT_TRUE(command_start(cam_, 8, &why)) << why;
  uint64_t last = 0;
  for (int i = 0; i < 5; i++) {
    ASSERT_EQ(FRAME_READY, frames_wait(cam_, 5000, &why)) << why;
    sim::Geometry peeked{};
    FrameInfo info{};
    ASSERT_TRUE(frames_peek(cam_, &peeked, &why));
    ASSERT_TRUE(frames_begin(cam_, &info));
    EXPECT_EQ(peeked.bytes, info.bytes);  // begin opens the frame peek described
    EXPECT_EQ(peeked.width, info.width);
    EXPECT_GT(info.frameId, last);
    last = info.frameId;
    // The block's bytes are those of Aravis' buffer for the same frame.
    size_t size = 0;
    const uint8_t *arv =
        static_cast<const uint8_t *>(arv_buffer_get_image_data(cam_->held, &size));
    ASSERT_EQ(info.bytes, size);
    std::vector<uint8_t> got(info.bytes);
    for (uint64_t off = 0; off < info.bytes; off += 1000)  // in transfers, as a client reads
      frames_copy(cam_, off, std::min<uint64_t>(1000, info.bytes - off), got.data() + off);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), arv));
    frames_end(cam_);
  }
  EXPECT_GE(frames_completed(cam_), 5u);
}

TEST_F(CameraTest, FramesNobodyReadsAreCountedAsDropped) {
  SmallAndFast(this, cam_, 64, 48, 200000);  // 200 frames/s into 2 buffers
  std::string why;
  ASSERT_TRUE(command_start(cam_, 2, &why)) << why;
  auto until = Clock::now() + std::chrono::seconds(10);
  while (frames_dropped(cam_) < 10 && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(frames_dropped(cam_), 10u);
  // Reading again gets frames again.
  FrameInfo info{};
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(NextFrame(cam_, &info, &bytes));
  uint64_t dropped = frames_dropped(cam_);
  ASSERT_TRUE(command_stop(cam_, &why)) << why;
  EXPECT_GE(frames_dropped(cam_), dropped);  // the count survives the stream
}

TEST_F(CameraTest, RestartStopsAndStartsTheAcquisition) {
  SmallAndFast(this, cam_, 64, 48, 100000);
  std::string why;
  ASSERT_TRUE(command_start(cam_, 4, &why)) << why;
  FrameInfo info{};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(NextFrame(cam_, &info, &bytes));
  ASSERT_TRUE(command_restart(cam_, &why)) << why;
  EXPECT_TRUE(cam_->acquiring);
  EXPECT_TRUE(NextFrame(cam_, &info, &bytes));
  ASSERT_TRUE(command_stop(cam_, &why)) << why;
  EXPECT_EQ(FRAME_TIMEOUT, frames_wait(cam_, 10, &why));
}

TEST_F(CameraTest, ABlockReadsOnWhenItsStreamStopsUnderIt) {
  SmallAndFast(this, cam_, 64, 48, 100000);
  std::string why;
  ASSERT_TRUE(command_start(cam_, 4, &why)) << why;
  ASSERT_EQ(FRAME_READY, frames_wait(cam_, 5000, &why)) << why;
  FrameInfo info{};
  ASSERT_TRUE(frames_begin(cam_, &info));
  std::vector<uint8_t> before(info.bytes), after(info.bytes);
  frames_copy(cam_, 0, info.bytes, before.data());
  ASSERT_TRUE(command_stop(cam_, &why)) << why;  // the stream and its buffers are gone
  frames_copy(cam_, 0, info.bytes, after.data());
  EXPECT_EQ(before, after);
  frames_end(cam_);
  ASSERT_TRUE(command_start(cam_, 4, &why)) << why;  // and a new stream delivers again
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(NextFrame(cam_, &info, &bytes));
}

TEST_F(CameraTest, WidthChangeWhileStoppedGivesFramesOfTheNewSize) {
  SmallAndFast(this, cam_, 64, 48, 100000);
  std::string why;
  ASSERT_TRUE(feature_set(cam_, F("Width"), 96, &why)) << why;
  ASSERT_TRUE(command_start(cam_, 4, &why)) << why;
  FrameInfo info{};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(NextFrame(cam_, &info, &bytes));
  EXPECT_EQ(96u, info.width);
  ASSERT_TRUE(command_stop(cam_, &why)) << why;
}

TEST_F(CameraTest, ALostCameraIsAnErrorWithinSecondsAndCloseDoesNotHang) {
  SmallAndFast(this, cam_, 64, 48, 50000);
  std::string why;
  ASSERT_TRUE(command_start(cam_, 4, &why)) << why;
  FrameInfo info{};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(NextFrame(cam_, &info, &bytes));
  helper_.Stop(SIGKILL);
  auto killed = Clock::now();
  WaitResult r = FRAME_READY;
  while (Clock::now() - killed < std::chrono::seconds(15)) {
    r = frames_wait(cam_, 500, &why);
    if (r == FRAME_ERROR) break;
    if (r == FRAME_READY && frames_begin(cam_, &info)) frames_end(cam_);
  }
  double took = std::chrono::duration<double>(Clock::now() - killed).count();
  ASSERT_EQ(FRAME_ERROR, r);
  EXPECT_LT(took, 5.0);
  EXPECT_NE(std::string::npos, why.find("was lost")) << why;
  EXPECT_FALSE(command_trigger(cam_, &why));
  auto t0 = Clock::now();
  camera_close(cam_);
  cam_ = nullptr;
  // Aravis' own stream and device shutdown each wait out its control time-out (about 5 s) on a
  // camera that no longer answers: bounded, not a hang.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 15.0);
}

}  // namespace
