// camera_gate_test.cpp: fault injection and the trace on a camera system as on any other
// (ctest sets QORSIM_FAULTS and QORSIM_TRACE for this program; the library reads them once).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "camera_fakecam.h"
#include "qorlib3.h"

namespace {

TEST(CameraGate, FaultsAndTraceApplyToACameraSystem) {
  std::remove(std::getenv("QORSIM_TRACE"));  // a trace appends: this run's lines only
  FakeCam helper("QOR0001");
  ASSERT_TRUE(helper.ready()) << helper.output();
  ErrorData err{};
  QorHandle sys = 0, in = 0;
  ASSERT_EQ(0, QorVoz3Init(&err)) << err.message;
  ASSERT_EQ(0, QorVoz3SystemCreate(16, &sys, &err)) << err.message;
  ASSERT_EQ(0, QorVoz3SystemInit(sys, &err)) << err.message;
  EXPECT_EQ(7, QorVoz3SystemInit(sys, &err));  // SystemInit#2=7
  ASSERT_EQ(0, QorVoz3SystemGetInDInterface(sys, QORLIB3_DINTERFACE_ANY, 0, &in, &err));
  EXPECT_EQ(1202, QorVoz3InDInterfaceWait(in, 1000, &err));  // InDInterfaceWait#1=1202
  EXPECT_EQ(0, QorVoz3InDInterfaceWait(in, 5000, &err)) << err.message;  // the camera's own
  EXPECT_EQ(0, QorVoz3SystemDestroy(sys, &err)) << err.message;
  EXPECT_EQ(0, QorVoz3Exit(&err)) << err.message;
  std::ifstream f(std::getenv("QORSIM_TRACE"));
  std::stringstream lines;
  lines << f.rdbuf();
  const std::string t = lines.str();
  for (const char *want : {"SystemCreate(16, ptr, ptr) -> 0", "SystemInit(", ") -> 7",
                           "InDInterfaceWait(", ", 1000, ptr) -> 1202", ", 5000, ptr) -> 0"})
    EXPECT_NE(std::string::npos, t.find(want)) << want << "\n" << t;
}

}  // namespace
