// camera_lost_test.cpp: the fake camera killed mid-stream: the next wait or query is an error
// that says the camera was lost, within seconds; destroy and exit end, bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "camera_fakecam.h"
#include "qorlib3.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

TEST(CameraLost, ErrorWithinSecondsThenDestroyAndExitEnd) {
  FakeCam helper("QOR0001");
  ASSERT_TRUE(helper.ready()) << helper.output();
  ErrorData err{};
  QorHandle sys = 0, in = 0;
  ASSERT_EQ(0, QorVoz3Init(&err));
  ASSERT_EQ(0, QorVoz3SystemCreate(16, &sys, &err)) << err.message;
  ASSERT_EQ(0, QorVoz3SystemInit(sys, &err)) << err.message;
  ASSERT_EQ(0, QorVoz3SystemGetInDInterface(sys, QORLIB3_DINTERFACE_ANY, 0, &in, &err));
  uint64_t ready = 0;
  auto t0 = Clock::now();
  while (ready == 0 && Since(t0) < 5) {
    ASSERT_EQ(0, QorVoz3InDInterfaceQueryReady(in, &ready, &err)) << err.message;
    if (!ready) QorVoz3InDInterfaceWait(in, 200, &err);
  }
  ASSERT_GT(ready, 0u);
  helper.Stop(SIGKILL);
  auto killed = Clock::now();
  int rc = 0;
  while (Since(killed) < 15) {
    rc = QorVoz3InDInterfaceWait(in, 500, &err);
    if (rc != 0 && rc != QORLIB3_ERR_TIMEOUT) break;
    if (rc == 0) {  // frames already on the way: take them
      std::vector<uint8_t> frame(ready);
      uint64_t done = 0;
      QorVoz3InDInterfaceBeginBlock(in, &err);
      QorVoz3InDInterfaceTransfer(in, frame.data(), ready, &done, &err);
      QorVoz3InDInterfaceEndBlock(in, &err);
    }
  }
  EXPECT_LT(Since(killed), 5.0);
  ASSERT_NE(0, rc);
  EXPECT_NE(QORLIB3_ERR_TIMEOUT, rc);
  EXPECT_NE(nullptr, std::strstr(err.message, "was lost")) << err.message;
  EXPECT_NE(0, QorVoz3InDInterfaceQueryReady(in, &ready, &err));  // the query says so too
  auto t1 = Clock::now();
  EXPECT_EQ(0, QorVoz3SystemDestroy(sys, &err)) << err.message;
  EXPECT_EQ(0, QorVoz3Exit(&err)) << err.message;
  // Aravis' stream and device shutdown each wait out their control time-out on a camera that
  // no longer answers: bounded, not a hang.
  EXPECT_LT(Since(t1), 15.0);
}

}  // namespace
