// capture_bridge_loop.cpp: the library's bridge loop alone (query, begin, transfer, end) on system 1
// at frame rate 0, as sim_delivery_bench's whole-frame case runs it: what qor-capture -o - is
// measured against.  Usage: capture_bridge_loop [FRAMES (2000)]; prints "N frames, F frames/s".
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "qorlib3.h"

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Any status at or below zero passes; a positive one is printed with the library's message and
// fails.
bool Ok(int status, const char *what, const ErrorData &err) {
  if (status <= 0) return true;
  std::fprintf(stderr, "%s failed: %d %s\n", what, status, err.message ? err.message : "");
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  // A non-numeric or non-positive count ends with status 2.
  const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
  if (frames <= 0) return 2;
  ErrorData err{};
  QorHandle system = 0, rate = 0, input = 0;
  // Stops at the first failing call; the option is set to 0 before SystemInit, and the input
  // interface is taken only after it.
  if (!Ok(QorVoz3Init(&err), "Init", err) || !Ok(QorVoz3SystemCreate(1, &system, &err), "SystemCreate", err) ||
      !Ok(QorVoz3SystemGetOptionCInterface(system, 0x400104, 0, &rate, &err), "FrameRate", err) ||
      !Ok(QorVoz3OptionSetScalar(rate, 0, 0, &err), "SetScalar", err) ||
      !Ok(QorVoz3SystemInit(system, &err), "SystemInit", err) ||
      !Ok(QorVoz3SystemGetInDInterface(system, QORLIB3_DINTERFACE_ANY, 0, &input, &err), "GetInDInterface", err))
    return 1;
  std::vector<unsigned char> frame(640 * 480);
  uint64_t ready = 0, done = 0;
  // Only the frame loop is timed, not setup or Exit.
  const double start = Now();
  for (long n = 0; n < frames; ++n) {
    // No waiting: each pass needs a whole 640x480 frame ready at once, and any other ready size
    // exits with 1 without a message.
    if (!Ok(QorVoz3InDInterfaceQueryReady(input, &ready, &err), "QueryReady", err) || ready != frame.size() ||
        !Ok(QorVoz3InDInterfaceBeginBlock(input, &err), "BeginBlock", err) ||
        !Ok(QorVoz3InDInterfaceTransfer(input, frame.data(), frame.size(), &done, &err), "Transfer", err) ||
        !Ok(QorVoz3InDInterfaceEndBlock(input, &err), "EndBlock", err))
      return 1;
  }
  const double seconds = Now() - start;
  std::printf("%ld frames, %.1f frames/s\n", frames, static_cast<double>(frames) / seconds);
  return Ok(QorVoz3Exit(&err), "Exit", err) ? 0 : 1;
}
