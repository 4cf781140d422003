// source_appsink_bench.cpp: system 9 read through the library (query, begin, whole-frame
// transfer, end) against the program a user would write instead: the same videotestsrc
// (pattern=blink, every pixel changing, GRAY8) into an app sink, each frame pulled and copied
// into a buffer of its own; once straight into the sink ("bare") and once through the
// conversion the library's pipeline carries so that any source gives the format asked for
// ("converting": videoconvert ! videoscale ! capsfilter). All in one run, rounds interleaved,
// at 640x480 and 2448x2048; frames/s and CPU time per frame (the whole process, streaming
// threads included).
//   source_appsink_bench [FRAMES (3000)] [ROUNDS (5)]   (a tenth of FRAMES at 2448x2048)
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qorlib3.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Size {
  int width, height;
};
const Size kSizes[] = {{640, 480}, {2448, 2048}};

struct Run {
  double fps;         // frames read per second, from the start to the last frame read
  double cpuPerFrame; // CPU seconds of the process per frame read
  int frames;
};

std::string Source(const Size &s, int frames) {
  return "videotestsrc pattern=blink num-buffers=" + std::to_string(frames) +
         " ! video/x-raw,format=GRAY8,width=" + std::to_string(s.width) +
         ",height=" + std::to_string(s.height) + ",framerate=100000/1";
}

double CpuSeconds() {
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

[[noreturn]] void Fail(const char *what, const char *why) {
  std::fprintf(stderr, "%s: %s\n", what, why ? why : "");
  std::exit(1);
}

#define CHECK(call)                                     \
  do {                                                  \
    if ((call) != 0) Fail(#call, err.message);          \
  } while (0)

Run ThroughLibrary(const Size &s, int frames) {
  setenv("QORSIM_SOURCE", Source(s, frames).c_str(), 1);
  ErrorData err{};
  QorHandle sys = 0, in = 0;
  std::vector<uint8_t> frame(static_cast<size_t>(s.width) * s.height);
  CHECK(QorVoz3Init(&err));
  CHECK(QorVoz3SystemCreate(9, &sys, &err));
  auto t0 = Clock::now();
  double cpu0 = CpuSeconds(), cpuLast = cpu0;
  CHECK(QorVoz3SystemInit(sys, &err));
  CHECK(QorVoz3SystemGetInDInterface(sys, QORLIB3_DINTERFACE_ANY, 0, &in, &err));
  int got = 0;
  auto last = t0;
  for (;;) {
    uint64_t ready = 0, done = 0;
    CHECK(QorVoz3InDInterfaceQueryReady(in, &ready, &err));
    if (ready == 0) {
      int rc = QorVoz3InDInterfaceWait(in, 1000, &err);
      if (rc == QORLIB3_ERR_TIMEOUT) break;  // end of stream
      CHECK(rc);
      continue;
    }
    if (ready != frame.size()) Fail("library", "unexpected frame size");
    CHECK(QorVoz3InDInterfaceBeginBlock(in, &err));
    CHECK(QorVoz3InDInterfaceTransfer(in, frame.data(), ready, &done, &err));
    CHECK(QorVoz3InDInterfaceEndBlock(in, &err));
    last = Clock::now();
    cpuLast = CpuSeconds();
    ++got;
  }
  CHECK(QorVoz3SystemDestroy(sys, &err));
  CHECK(QorVoz3Exit(&err));
  double seconds = std::chrono::duration<double>(last - t0).count();
  return Run{got / seconds, (cpuLast - cpu0) / got, got};
}

// The hand-written program: pull every sample from the app sink and copy it out.
Run HandWritten(const Size &s, int frames, bool converting) {
  std::string text = Source(s, frames) +
                     (converting ? " ! videoconvert ! videoscale ! capsfilter "
                                   "caps=video/x-raw,format=GRAY8"
                                 : "") +
                     " ! appsink name=sink";
  GError *error = nullptr;
  GstElement *pipeline = gst_parse_launch(text.c_str(), &error);
  if (!pipeline || error) Fail("pipeline", error ? error->message : "none");
  GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  std::vector<uint8_t> frame(static_cast<size_t>(s.width) * s.height);
  auto t0 = Clock::now();
  double cpu0 = CpuSeconds(), cpuLast = cpu0;
  auto last = t0;
  int got = 0;
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  while (GstSample *sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
    GstMapInfo map;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) Fail("hand-written", "cannot map a frame");
    std::copy(map.data, map.data + std::min<size_t>(map.size, frame.size()), frame.data());
    gst_buffer_unmap(buffer, &map);
    gst_sample_unref(sample);
    last = Clock::now();
    cpuLast = CpuSeconds();
    ++got;
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(sink);
  gst_object_unref(pipeline);
  double seconds = std::chrono::duration<double>(last - t0).count();
  return Run{got / seconds, (cpuLast - cpu0) / got, got};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (frames <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: source_appsink_bench [FRAMES] [ROUNDS]\n");
    return 2;
  }
  gst_init(nullptr, nullptr);
  // A ring as deep as the run, as the app sink's own queue is: every frame is read on both
  // sides (the byte bound still holds).
  setenv("QORSIM_BUFFERS", std::to_string(frames).c_str(), 1);
  const char *names[] = {"library", "bare", "converting"};
  for (const Size &s : kSizes) {
    int n = s.width * s.height > 640 * 480 ? (frames + 9) / 10 : frames;
    std::vector<double> fps[3], cpu[3];
    int libFrames = 0;
    for (int r = 0; r < rounds; ++r) {
      // The order turns from round to round, so that none always runs on a warmer machine.
      std::printf("%dx%d round %d:", s.width, s.height, r + 1);
      for (int k = 0; k < 3; ++k) {
        int which = (k + r) % 3;
        Run run = which == 0 ? ThroughLibrary(s, n) : HandWritten(s, n, which == 2);
        if (which == 0) libFrames += run.frames;
        fps[which].push_back(run.fps);
        cpu[which].push_back(run.cpuPerFrame);
        std::printf(" %s %.0f frames/s %.3f ms CPU/frame;", names[which], run.fps,
                    run.cpuPerFrame * 1e3);
      }
      std::printf("\n");
    }
    for (int against = 1; against <= 2; ++against) {
      // Ratios within a round first: a busy machine slows a whole round, not one side of it.
      std::vector<double> fr, cr;
      for (int r = 0; r < rounds; ++r) {
        fr.push_back(fps[0][r] / fps[against][r]);
        cr.push_back(cpu[0][r] / cpu[against][r]);
      }
      double f = Median(fr), c = Median(cr);
      std::printf("%dx%d library against %s: medians %.0f against %.0f frames/s, %.3f against "
                  "%.3f ms CPU/frame; median of the rounds' ratios: frames/s %.2fx (target >= "
                  "0.95) %s, CPU per frame %.2fx (target <= 1.05) %s\n",
                  s.width, s.height, names[against], Median(fps[0]), Median(fps[against]),
                  Median(cpu[0]) * 1e3, Median(cpu[against]) * 1e3, f,
                  f >= 0.95 ? "met" : "NOT met", c, c <= 1.05 ? "met" : "NOT met");
    }
    std::printf("%dx%d library frames read: %d of %d\n", s.width, s.height, libFrames,
                n * rounds);
  }
  return 0;
}
