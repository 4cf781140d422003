// camera_stream_bench.cpp: the camera backend's cost: frames/s and CPU per frame of the fake
// GigE Vision camera (qor-fakecam, 1024x1024 Mono8 at its highest rate) read through the
// library (query, begin, the whole frame transferred, end) against the loop a user would write
// instead: pop each Aravis buffer, copy it into a buffer of its own, push it back. One camera,
// one process, rounds alternating, each measured over the same time.
//   camera_stream_bench [SECONDS (5)] [ROUNDS (3)]
#include <arv.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qorlib3.h"

// posix_spawn in StartFakeCam passes this process's environment to qor-fakecam unchanged.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1024, kHeight = 1024;
// The buffer count both readers get: BareAravis pushes this many Aravis buffers, and main exports
// it as QORSIM_BUFFERS before the library is first opened, so neither side queues deeper than the
// other.
constexpr uint32_t kBuffers = 4;

// User plus system CPU time of the whole process, all threads included, in seconds; e.g. 1 s
// 200000 us of user time and 300000 us of system time give 1.5.
double CpuSeconds() {
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// One measurement: frames per wall-clock second, CPU microseconds per frame, and the frame count
// behind both.
struct Rate {
  double fps, cpuPerFrameUs;
  long frames;
};

// The spawned qor-fakecam, so that Fail can stop it; 0 until main has started it.
pid_t gHelper = 0;

// Reports the failing step, then terminates and reaps the fake camera before exiting with status
// 1, so a failure does not leave it running.
[[noreturn]] void Fail(const char *what, const char *why) {
  std::fprintf(stderr, "%s: %s\n", what, why ? why : "");
  if (gHelper > 0) {
    kill(gHelper, SIGTERM);
    waitpid(gHelper, nullptr, 0);
  }
  std::exit(1);
}

// Needs a local ErrorData named err in scope; any nonzero status, a timeout included, ends the
// program.
#define CHECK(call)                               \
  do {                                            \
    if ((call) != 0) Fail(#call, err.message);    \
  } while (0)

// The camera at the bench's size and its highest rate; set once, the fake camera keeps it.
void Configure() {
  // Each step runs only while e is still null, so the first GError stops the chain and is reported
  // once by Fail.
  GError *e = nullptr;
  ArvCamera *cam = arv_camera_new("127.0.0.1", &e);
  if (!cam) Fail("arv_camera_new", e ? e->message : "");
  arv_camera_set_pixel_format(cam, ARV_PIXEL_FORMAT_MONO_8, &e);
  if (!e) arv_camera_set_integer(cam, "Width", kWidth, &e);
  if (!e) arv_camera_set_integer(cam, "Height", kHeight, &e);
  double lo = 0, hi = 0;
  // The upper bound hi is the rate set below and the one printed.
  if (!e) arv_camera_get_frame_rate_bounds(cam, &lo, &hi, &e);
  if (!e) arv_camera_set_frame_rate(cam, hi, &e);
  if (e) Fail("configure", e->message);
  std::printf("camera %dx%d Mono8, frame rate set to %.0f Hz (its highest)\n", kWidth, kHeight, hi);
  g_object_unref(cam);
}

Rate BareAravis(double seconds) {
  GError *e = nullptr;
  ArvCamera *cam = arv_camera_new("127.0.0.1", &e);
  if (!cam) Fail("arv_camera_new", e ? e->message : "");
  arv_camera_gv_set_stream_options(cam, ARV_GV_STREAM_OPTION_PACKET_SOCKET_DISABLED);
  ArvStream *stream = arv_camera_create_stream(cam, nullptr, nullptr, &e);
  if (!stream) Fail("arv_camera_create_stream", e ? e->message : "");
  g_object_set(stream, "socket-buffer", ARV_GV_STREAM_SOCKET_BUFFER_AUTO, "packet-resend",
               ARV_GV_STREAM_PACKET_RESEND_ALWAYS, nullptr);
  // Every pushed buffer holds one full payload as the camera reports it.
  size_t payload = arv_camera_get_payload(cam, &e);
  for (uint32_t i = 0; i < kBuffers; i++)
    arv_stream_push_buffer(stream, arv_buffer_new_allocate(payload));
  std::vector<uint8_t> mine(payload);
  arv_camera_start_acquisition(cam, &e);
  if (e) Fail("start", e->message);
  long frames = 0;
  auto t0 = Clock::now();
  double cpu0 = CpuSeconds();
  while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
    // Waits at most 1 s (the timeout is in microseconds); null means a timeout, and continue
    // returns to the clock check, so a round can end up to that long after its time is up.
    ArvBuffer *b = arv_stream_timeout_pop_buffer(stream, 1000000);
    if (!b) continue;
    // Only complete frames count, but every popped buffer goes back to the stream below, failed or
    // not, so the pool stays at kBuffers.
    if (arv_buffer_get_status(b) == ARV_BUFFER_STATUS_SUCCESS) {
      size_t size = 0;
      const void *data = arv_buffer_get_data(b, &size);
      std::memcpy(mine.data(), data, size < mine.size() ? size : mine.size());
      frames++;
    }
    arv_stream_push_buffer(stream, b);
  }
  double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  double cpu = CpuSeconds() - cpu0;
  // An error from stopping is cleared, not reported.
  arv_camera_stop_acquisition(cam, &e);
  g_clear_error(&e);
  g_object_unref(stream);
  g_object_unref(cam);
  // With zero frames the CPU time is divided by 1, not 0. Example: 5 s wall, 1000 frames, 2 s CPU
  // give 200 frames/s and 2000 us a frame.
  return Rate{frames / wall, cpu / (frames ? frames : 1) * 1e6, frames};
}

Rate ThroughLibrary(double seconds) {
  ErrorData err{};
  QorHandle sys = 0, in = 0;
  std::vector<uint8_t> frame(size_t(kWidth) * kHeight);
  CHECK(QorVoz3Init(&err));
  CHECK(QorVoz3SystemCreate(16, &sys, &err));
  CHECK(QorVoz3SystemInit(sys, &err));
  CHECK(QorVoz3SystemGetInDInterface(sys, QORLIB3_DINTERFACE_ANY, 0, &in, &err));
  long frames = 0;
  auto t0 = Clock::now();
  double cpu0 = CpuSeconds();
  while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
    uint64_t ready = 0, done = 0;
    CHECK(QorVoz3InDInterfaceQueryReady(in, &ready, &err));
    // Nothing ready: a wait that times out is normal and the loop rechecks the clock; any other
    // nonzero status fails.
    if (ready == 0) {
      int rc = QorVoz3InDInterfaceWait(in, 1000, &err);
      if (rc != QORLIB3_ERR_TIMEOUT) CHECK(rc);
      continue;
    }
    // A frame must be exactly kWidth x kHeight bytes (Mono8, one byte a pixel), i.e. 1048576.
    if (ready != frame.size()) Fail("frame size", std::to_string(ready).c_str());
    CHECK(QorVoz3InDInterfaceBeginBlock(in, &err));
    CHECK(QorVoz3InDInterfaceTransfer(in, frame.data(), ready, &done, &err));
    CHECK(QorVoz3InDInterfaceEndBlock(in, &err));
    frames++;
  }
  double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  double cpu = CpuSeconds() - cpu0;
  // The library is destroyed and exited at the end of each call, so every round opens it anew.
  CHECK(QorVoz3SystemDestroy(sys, &err));
  CHECK(QorVoz3Exit(&err));
  return Rate{frames / wall, cpu / (frames ? frames : 1) * 1e6, frames};
}

// qor-fakecam from beside this program; ready once it says so.
pid_t StartFakeCam() {
  char self[4096];
  // readlink does not terminate the text, hence the byte kept free and the NUL written below.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) Fail("readlink", "/proc/self/exe");
  self[n] = '\0';
  // The helper is looked for in the directory of this executable.
  std::string helper = std::string(self).substr(0, std::string(self).rfind('/')) + "/qor-fakecam";
  int fds[2];
  if (pipe(fds) != 0) Fail("pipe", strerror(errno));
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  char *argv[] = {&helper[0], nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, helper.c_str(), &fa, nullptr, argv, environ) != 0) Fail("spawn", helper.c_str());
  // The parent closes its write end so that read returns 0 once the child closes its output,
  // instead of blocking forever.
  close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t got;
  // Reads until "ready" appears in what has been collected, or the pipe ends or fails.
  while (out.find("ready") == std::string::npos && (got = read(fds[0], buf, sizeof buf)) > 0)
    out.append(buf, size_t(got));
  close(fds[0]);
  if (out.find("ready") == std::string::npos) Fail("qor-fakecam", "did not start");
  return pid;
}

}  // namespace

int main(int argc, char **argv) {
  // A non-numeric argument reads as 0 and falls into the usage error below.
  double seconds = argc > 1 ? std::atof(argv[1]) : 5;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  if (seconds <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: camera_stream_bench [SECONDS] [ROUNDS]\n");
    return 2;
  }
  // Line buffering makes each round's line appear as soon as it is printed, even through a pipe.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  pid_t helper = gHelper = StartFakeCam();
  // Both variables are set before the first library call, in the first round's ThroughLibrary.
  setenv("QORSIM_CAMERAS", "127.0.0.1", 1);
  setenv("QORSIM_BUFFERS", std::to_string(kBuffers).c_str(), 1);
  Configure();
  // fps starts at 0 and CPU at 1e30 so the first round replaces both; the best frames/s and best
  // CPU may come from different rounds.
  Rate bestLib{0, 1e30, 0}, bestBare{0, 1e30, 0};
  std::vector<double> fpsRatios, cpuRatios;
  for (int r = 0; r < rounds; ++r) {
    // Within each round the bare reader runs first, then the library.
    Rate bare = BareAravis(seconds);
    Rate lib = ThroughLibrary(seconds);
    std::printf("round %d: library %.1f frames/s, %.0f us CPU a frame (%ld frames); bare Aravis "
                "%.1f frames/s, %.0f us CPU a frame (%ld frames)\n",
                r + 1, lib.fps, lib.cpuPerFrameUs, lib.frames, bare.fps, bare.cpuPerFrameUs,
                bare.frames);
    fpsRatios.push_back(lib.fps / bare.fps);
    cpuRatios.push_back(lib.cpuPerFrameUs / bare.cpuPerFrameUs);
    if (lib.fps > bestLib.fps) bestLib.fps = lib.fps;
    if (lib.cpuPerFrameUs < bestLib.cpuPerFrameUs) bestLib.cpuPerFrameUs = lib.cpuPerFrameUs;
    if (bare.fps > bestBare.fps) bestBare.fps = bare.fps;
    if (bare.cpuPerFrameUs < bestBare.cpuPerFrameUs) bestBare.cpuPerFrameUs = bare.cpuPerFrameUs;
  }
  double ratio = bestLib.fps / bestBare.fps, cpuRatio = bestLib.cpuPerFrameUs / bestBare.cpuPerFrameUs;
  std::printf("best: frames/s library %.1f, bare %.1f: ratio %.2f (target >= 0.95) %s\n",
              bestLib.fps, bestBare.fps, ratio, ratio >= 0.95 ? "met" : "NOT met");
  std::printf("best: CPU a frame library %.0f us, bare %.0f us: ratio %.2f (target <= 1.2) %s\n",
              bestLib.cpuPerFrameUs, bestBare.cpuPerFrameUs, cpuRatio, cpuRatio <= 1.2 ? "met" : "NOT met");
  // The camera's own rate moves between rounds on a busy machine: the ratio within each round
  // (the two readers one after the other) says more than best against best.
  std::sort(fpsRatios.begin(), fpsRatios.end());
  std::sort(cpuRatios.begin(), cpuRatios.end());
  // Index size/2 is the middle of an odd count and the upper middle of an even one: 3 rounds use
  // index 1, 4 rounds index 2.
  std::printf("median of the per-round ratios: frames/s %.2f, CPU a frame %.2f\n",
              fpsRatios[fpsRatios.size() / 2], cpuRatios[cpuRatios.size() / 2]);
  kill(helper, SIGTERM);
  waitpid(helper, nullptr, 0);
  return 0;
}
