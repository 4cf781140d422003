// sim_child_test.cpp: the forked-child helper brings back whole lines, crashes and hangs as
// test failures instead of losing them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "sim_child.h"

namespace {

int FailAtLine(int *line);

TEST(SimChild, PassingBodyGivesZeroAndItsEnvironmentIsSet) {
  EXPECT_EQ(InChild({{"QOR_CHILD_PROBE", "v"}},
                    [] {
                      const char *v = getenv("QOR_CHILD_PROBE");
                      CHILD_CHECK(v && std::string(v) == "v");
                      return 0;
                    }),
            0);
  EXPECT_EQ(getenv("QOR_CHILD_PROBE"), nullptr);
}

TEST(SimChild, FailedCheckGivesItsWholeLineAndCondition) {
  int expected = 0;
  FailAtLine(&expected);  // in this process: only to learn the line
  int got = 0;
  EXPECT_NONFATAL_FAILURE(got = InChild({}, [] {
                            int line = 0;
                            return FailAtLine(&line);
                          }),
                          "std::string(\"a\") == \"b\"");
  EXPECT_EQ(got, expected);
}

TEST(SimChild, ValuesBeyondAByteComeBackWhole) {
  EXPECT_EQ(InChild({}, [] { return 70000; }), 70000);
  EXPECT_EQ(InChild({}, [] { return -3; }), -3);
}

TEST(SimChild, CrashIsAFailureWithItsSignal) {
  int got = 0;
  EXPECT_NONFATAL_FAILURE(got = InChild({}, [] {
                            raise(SIGKILL);
                            return 0;
                          }),
                          "without a result");
  EXPECT_EQ(got, 1000 + SIGKILL);
}

TEST(SimChild, HangingChildIsKilledAtTheTimeOut) {
  int got = 0;
  EXPECT_NONFATAL_FAILURE(got = InChild({}, [] {
                            for (;;) pause();
                            return 0;
                          }, 300),
                          "did not end within 300 ms");
  EXPECT_EQ(got, -1);
}

// Numbered past 255 on purpose: an exit code would have kept only the line's low bits.
#line 4000
int FailAtLine(int *line) {
  *line = __LINE__ + 1;
  CHILD_CHECK(std::string("a") == "b");
  return 0;
}

}  // namespace
