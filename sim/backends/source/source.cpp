// source.cpp: system 9: the QORSIM_SOURCE description completed with conversion, scaling and an
// app sink whose frames wait in the system's ring, as a grabber's buffers would.
#include "source.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "feature_types.h"
#include "gst_report.h"
#include "hooks.h"
#include "join_pool.h"
#include "left_behind.h"
#include "pipeline_worker.h"
#include "ring.h"

namespace sim {

struct Source {
  GstElement *pipeline = nullptr;
  GstElement *format = nullptr;  // the caps filter the options set
  GstAppSink *sink = nullptr;
  GstBus *bus = nullptr;
  GstTaskPool *threads = nullptr;  // the streaming threads, joined when the pipeline stops
  PipelineWorker *worker = nullptr;  // runs the state changes, so that a caller can give up
  GstPad *videoIn = nullptr;         // the converter's input: where the source's video arrives
  // 0: no frame is given up; the source waits for the client instead (appsink blocks).
  uint32_t ringSize = 0;

  Ring *ring = nullptr;  // the system's: frames wait there for the client
  // Guards the ring against a streaming thread left behind at close: the system and its ring
  // are gone then, and a frame that still comes is dropped.
  std::mutex handOver;
  bool detached = false;
  uint64_t madeBase = 0;  // frames made before the last restart

  // Set by whichever thread posts an error or the end of the stream, so that the client's
  // frame calls look at the bus only then (and now and then, to drain the other messages).
  std::atomic<bool> busNews{false};
  int64_t busPolledAt = 0;

  // Shared with the streaming thread, under lock.
  std::mutex lock;
  GstCaps *lastCaps = nullptr;  // of the newest frame seen
  std::string noVideoFrom;  // an element that gave all its pads, none of them to the converter

  // The producer's side only (the streaming thread, or the client when it pulls).
  GstCaps *pushCaps = nullptr;  // the caps pushGeometry describes
  Geometry pushGeometry{};

  // The client's side only.
  bool playing = false;          // started and not stopped by the input control
  bool ended = false;
  std::string error;  // the first bus error since the start or the last restart
  GstSample *block = nullptr;
  GstVideoFrame frame;
  bool mapped = false;
  // The last caps turned into a geometry (held, so the pointer names them while cached).
  GstCaps *parsedCaps = nullptr;
  GstVideoInfo parsedInfo;
  Geometry parsed;

  // The caps the options ask for, put on the caps filter by a probe while no frame passes.
  std::mutex capsLock;
  GstCaps *wantedCaps = nullptr;
  uint64_t wantedSerial = 0;
  bool capsWaiting = false;  // the probe is set and has not finished
  bool capsApplying = false;  // its callback is running
  gulong capsProbe = 0;
};

namespace {
constexpr int64_t kFirstFrameNs = 10000000000;  // how long Init waits for the format
constexpr int64_t kStateNs = 5000000000;        // for a pause, a play or a seek
// Destroy and Exit wait this long for the pipeline to stop (unblocking its FIFOs after the
// first second); after that a stuck source is left behind rather than the caller.
constexpr int64_t kCloseNs = 5000000000;
constexpr int64_t kUnblockAfterNs = 1000000000;
constexpr int64_t kUnblockEveryNs = 100000000;
constexpr int64_t kSliceNs = 20000000;          // bus checks while a wait goes on
constexpr int64_t kBusQuietNs = 100000000;      // the bus drained at least this often

bool g_gstReady = false;

// Every task the pipeline makes runs on the source's own pool.
GstBusSyncReply on_bus_sync(GstBus *, GstMessage *m, gpointer data) {
  if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR || GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS)
    static_cast<Source *>(data)->busNews = true;
  if (GST_MESSAGE_TYPE(m) != GST_MESSAGE_STREAM_STATUS) return GST_BUS_PASS;
  GstStreamStatusType type;
  GstElement *owner = nullptr;
  gst_message_parse_stream_status(m, &type, &owner);
  const GValue *object = gst_message_get_stream_status_object(m);
  if (type == GST_STREAM_STATUS_TYPE_CREATE && object && G_VALUE_HOLDS_OBJECT(object) &&
      GST_IS_TASK(g_value_get_object(object)))
    gst_task_set_pool(GST_TASK(g_value_get_object(object)), static_cast<Source *>(data)->threads);
  return GST_BUS_PASS;
}

int gst_ready(ErrorData *err) {
  if (g_gstReady) return QORLIB3_OK;
  GError *error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    int rc = SIM_FAIL(err, QORLIB3_ERR_GENERIC, "GStreamer: %s",
                      error ? error->message : "gst_init failed");
    if (error) g_error_free(error);
    return rc;
  }
  g_gstReady = true;
  return QORLIB3_OK;
}

void replace_caps(Source *s, GstCaps *caps) {
  if (caps) gst_caps_ref(caps);
  if (s->lastCaps) gst_caps_unref(s->lastCaps);
  s->lastCaps = caps;
}

void release_sample(void *sample) { gst_sample_unref(static_cast<GstSample *>(sample)); }

Geometry caps_geometry(GstCaps *caps);

// A frame into the ring, described by its own caps (parsed once for the caps a stream shares).
void hand_over(Source *s, GstSample *sample) {
  GstCaps *caps = gst_sample_get_caps(sample);
  if (caps != s->pushCaps) {
    s->pushGeometry = caps_geometry(caps);
    if (caps) gst_caps_ref(caps);  // held, so the pointer names them while cached
    if (s->pushCaps) gst_caps_unref(s->pushCaps);
    s->pushCaps = caps;
  }
  {
    std::lock_guard<std::mutex> guard(s->lock);
    replace_caps(s, caps);
  }
  std::lock_guard<std::mutex> guard(s->handOver);
  if (s->detached) {
    gst_sample_unref(sample);
    return;
  }
  ring_push(*s->ring, RingFrame{0, s->pushGeometry, sample});
}

// Streaming thread: a frame reached the sink. A full ring gives up its oldest frame.
GstFlowReturn on_sample(GstAppSink *sink, gpointer data) {
  Source *s = static_cast<Source *>(data);
  GstSample *sample = gst_app_sink_pull_sample(sink);
  if (sample) hand_over(s, sample);
  return GST_FLOW_OK;
}

void clear_ring(Source *s) { ring_clear(*s->ring); }

// A flushing seek reaches the sink as flush-stop before the first frame after it: what waits
// in the ring is from before the seek.
GstPadProbeReturn on_flush(GstPad *, GstPadProbeInfo *info, gpointer data) {
  Source *s = static_cast<Source *>(data);
  if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_FLUSH_STOP)
    return GST_PAD_PROBE_OK;
  std::lock_guard<std::mutex> guard(s->handOver);
  if (!s->detached) clear_ring(s);
  return GST_PAD_PROBE_OK;
}

// The pipeline's errors and end of stream, from the bus; also the drops into the statistics.
void poll_bus(Source *s) {
  bool news = s->busNews.exchange(false);
  int64_t now = now_ns();
  if (!news && now - s->busPolledAt < kBusQuietNs) {
    ring_report(*s->ring);
    return;
  }
  s->busPolledAt = now;
  bool found = false;
  while (GstMessage *m = gst_bus_pop_filtered(
             s->bus, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS))) {
    found = true;
    if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS) {
      s->ended = true;
    } else if (s->error.empty()) {
      s->error = gst_error_text(m, s->videoIn);
    }
    gst_message_unref(m);
  }
  {
    std::lock_guard<std::mutex> guard(s->lock);
    if (s->error.empty() && !s->noVideoFrom.empty() && !gst_pad_is_linked(s->videoIn))
      s->error = "GStreamer: no video stream in the source (" + s->noVideoFrom +
                 " has no output the converter takes)";
  }
  // Told before the message reached the bus: look again next time.
  if (news && !found) s->busNews = true;
  ring_report(*s->ring);
}

int source_failed(System *sys, ErrorData *err) {
  return SIM_FAIL(err, QORLIB3_ERR_GENERIC, "system %s: %s", sys->desc->name,
                  source_of(sys)->error.c_str());
}

// Without a ring the client takes frames from the sink itself, waiting up to ns.
void pull(Source *s, int64_t ns) {
  if (s->ringSize != 0 || ring_waiting(*s->ring) > 0) return;
  GstSample *sample = gst_app_sink_try_pull_sample(s->sink, static_cast<GstClockTime>(ns));
  if (sample) hand_over(s, sample);
}

bool ring_empty(Source *s) { return ring_waiting(*s->ring) == 0; }

// Waits up to ns for a frame, a failure or the end of the stream, checking the bus in slices.
void await(Source *s, int64_t ns) {
  int64_t deadline = now_ns() + ns;
  for (;;) {
    poll_bus(s);
    if (!s->error.empty() || s->ended || !ring_empty(s)) return;
    int64_t left = deadline - now_ns();
    if (left <= 0) return;
    int64_t slice = left < kSliceNs ? left : kSliceNs;
    if (s->ringSize == 0)
      pull(s, slice);
    else
      ring_wait(*s->ring, slice);
  }
}

struct Format {
  GstVideoFormat video;
  const char *name;
  uint32_t value, bitsPerElement, elementsPerPixel, layout;
};
const Format kFormats[] = {
    {GST_VIDEO_FORMAT_GRAY8, "GRAY8", QORLIB3_PIXFMT_MONO8, 8, 1, QORLIB3_LAYOUT_PLANAR_MONO},
    {GST_VIDEO_FORMAT_GRAY16_LE, "GRAY16_LE", QORLIB3_PIXFMT_MONO16, 16, 1,
     QORLIB3_LAYOUT_PLANAR_MONO},
    {GST_VIDEO_FORMAT_BGR, "BGR", QORLIB3_PIXFMT_RGB, 8, 3, QORLIB3_LAYOUT_BGR_PACKED},
};

GstCaps *wanted_caps(System *sys) {
  const OptionState *fmt = system_option(sys, kTypePixelFormat);
  const OptionState *w = system_option(sys, kTypeWidth);
  const OptionState *h = system_option(sys, kTypeHeight);
  uint32_t value = fmt ? option_enum(*fmt) : QORLIB3_PIXFMT_MONO8;
  const char *name = kFormats[0].name;
  for (const Format &f : kFormats)
    if (f.value == value) name = f.name;
  GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, name, nullptr);
  if (w && w->value > 0) gst_caps_set_simple(caps, "width", G_TYPE_INT, (int)w->value, nullptr);
  if (h && h->value > 0) gst_caps_set_simple(caps, "height", G_TYPE_INT, (int)h->value, nullptr);
  return caps;
}

int parse_geometry(System *sys, GstCaps *caps, GstVideoInfo &info, Geometry *g,
                   ErrorData *err) {
  if (!caps || !gst_video_info_from_caps(&info, caps))
    return SIM_FAIL(err, QORLIB3_ERR_GENERIC, "system %s: the source's format is not known yet",
                    sys->desc->name);
  const Format *f = nullptr;
  for (const Format &k : kFormats)
    if (k.video == GST_VIDEO_INFO_FORMAT(&info)) f = &k;
  if (!f)
    return SIM_FAIL(err, QORLIB3_ERR_GENERIC, "system %s: unexpected format %s", sys->desc->name,
                    GST_VIDEO_INFO_NAME(&info));
  *g = geometry_make(QORLIB3_KIND_IMAGE, static_cast<uint32_t>(GST_VIDEO_INFO_WIDTH(&info)),
                     static_cast<uint32_t>(GST_VIDEO_INFO_HEIGHT(&info)), f->bitsPerElement,
                     f->elementsPerPixel, f->value, f->layout);
  return QORLIB3_OK;
}

// The streaming thread's parse: no record, no cache of the client's. A format the library
// does not take gives an empty frame, which the client's own parse then refuses by name.
Geometry caps_geometry(GstCaps *caps) {
  GstVideoInfo info;
  Geometry g{};
  for (const Format &f : kFormats)
    if (caps && gst_video_info_from_caps(&info, caps) && f.video == GST_VIDEO_INFO_FORMAT(&info))
      g = geometry_make(QORLIB3_KIND_IMAGE, static_cast<uint32_t>(GST_VIDEO_INFO_WIDTH(&info)),
                        static_cast<uint32_t>(GST_VIDEO_INFO_HEIGHT(&info)), f.bitsPerElement,
                        f.elementsPerPixel, f.value, f.layout);
  return g;
}

// The geometry of caps; parsed once for the caps every frame of a stream shares.
int geometry_of(System *sys, GstCaps *caps, Geometry *g, ErrorData *err,
                GstVideoInfo *info = nullptr) {
  Source *s = source_of(sys);
  if (!caps || caps != s->parsedCaps) {
    GstVideoInfo parsedInfo;
    Geometry parsed;
    if (int rc = parse_geometry(sys, caps, parsedInfo, &parsed, err)) return rc;
    gst_caps_ref(caps);
    if (s->parsedCaps) gst_caps_unref(s->parsedCaps);
    s->parsedCaps = caps;
    s->parsedInfo = parsedInfo;
    s->parsed = parsed;
  }
  *g = s->parsed;
  if (info) *info = s->parsedInfo;
  return QORLIB3_OK;
}

int stuck(System *sys, GstState state, int64_t ns, ErrorData *err) {
  return SIM_FAIL(err, QORLIB3_ERR_GENERIC, "system %s: the source did not reach %s within %lld s: "
                  "waited for %s", sys->desc->name, gst_element_state_get_name(state),
                  static_cast<long long>(ns / 1000000000),
                  gst_waiting_for(source_of(sys)->pipeline, state).c_str());
}

int set_state(System *sys, GstState state, ErrorData *err, int64_t ns = kStateNs) {
  Source *s = source_of(sys);
  WorkOutcome outcome = worker_set_state(s->worker, state, ns);
  if (outcome == WORK_DONE) return QORLIB3_OK;
  poll_bus(s);
  if (!s->error.empty()) return source_failed(sys, err);
  if (outcome == WORK_STUCK) return stuck(sys, state, ns, err);
  return SIM_FAIL(err, QORLIB3_ERR_GENERIC, "system %s: GStreamer refused the state %s",
                  sys->desc->name, gst_element_state_get_name(state));
}

// Streaming thread, as the next frame reaches the converter: the frame before it has left the
// caps filter, so no frame of the old format meets the new caps there (videoscale, asked to
// renegotiate with such a frame in hand, fails the stream with not-negotiated).
GstPadProbeReturn apply_caps(GstPad *, GstPadProbeInfo *, gpointer data) {
  Source *s = static_cast<Source *>(data);
  std::unique_lock<std::mutex> guard(s->capsLock);
  if (s->capsApplying || !s->capsWaiting) return GST_PAD_PROBE_OK;
  s->capsApplying = true;
  for (;;) {
    GstCaps *caps = gst_caps_ref(s->wantedCaps);
    const uint64_t serial = s->wantedSerial;
    guard.unlock();
    // Setting the caps sends a reconfigure event upstream: the next frame renegotiates.
    g_object_set(s->format, "caps", caps, nullptr);
    gst_caps_unref(caps);
    guard.lock();
    if (serial == s->wantedSerial) break;  // else an option changed meanwhile: set the newest
  }
  s->capsApplying = false;
  s->capsWaiting = false;
  return GST_PAD_PROBE_REMOVE;
}

// Streaming thread: an element with pads made on the fly (decodebin, a demuxer) has made
// them all. Linking them to the converter came first, so an unlinked converter now means the
// source has no video (an audio-only file): the client hears it at once, not after 10 s.
void on_no_more_pads(GstElement *element, gpointer data) {
  Source *s = static_cast<Source *>(data);
  if (gst_pad_is_linked(s->videoIn)) return;
  std::lock_guard<std::mutex> guard(s->lock);
  if (s->noVideoFrom.empty()) s->noVideoFrom = GST_OBJECT_NAME(element);
  s->busNews = true;
}

// Calls visit for each element at the top of the pipeline.
template <typename Visit>
void each_top_element(GstElement *pipeline, Visit visit) {
  each_element_of(gst_bin_iterate_elements(GST_BIN(pipeline)), visit);
}

// Whatever thread frees it: everything of the pipeline once it is in NULL.
void release_source(void *data) {
  Source *s = static_cast<Source *>(data);
  each_top_element(s->pipeline, [s](GstElement *e) { g_signal_handlers_disconnect_by_data(e, s); });
  // A probe still waiting for a frame that will not come must not call into freed memory.
  if (s->capsWaiting && s->capsProbe) gst_pad_remove_probe(s->videoIn, s->capsProbe);
  replace_caps(s, nullptr);
  if (s->parsedCaps) gst_caps_unref(s->parsedCaps);
  if (s->pushCaps) gst_caps_unref(s->pushCaps);
  if (s->wantedCaps) gst_caps_unref(s->wantedCaps);
  gst_bus_set_sync_handler(s->bus, nullptr, nullptr, nullptr);
  gst_object_unref(s->bus);
  gst_object_unref(s->videoIn);
  gst_object_unref(s->threads);
  gst_object_unref(s->sink);
  gst_object_unref(s->format);
  gst_object_unref(s->pipeline);
  delete s;
}

void unmap_block(Source *s) {
  if (s->mapped) gst_video_frame_unmap(&s->frame);
  s->mapped = false;
  if (s->block) gst_sample_unref(s->block);
  s->block = nullptr;
}
}  // namespace

bool source_configured() {
  const char *text = std::getenv("QORSIM_SOURCE");
  return text && *text;
}

int source_open(System *sys, ErrorData *err) {
  if (int rc = gst_ready(err)) return rc;
  const char *text = std::getenv("QORSIM_SOURCE");
  std::string description = std::string(text ? text : "") +
                            " ! videoconvert name=qorsim-convert ! videoscale"
                            " ! capsfilter name=qorsim-format"
                            " ! appsink name=qorsim-sink";
  GError *error = nullptr;
  GstElement *pipeline = gst_parse_launch_full(description.c_str(), nullptr,
                                               GST_PARSE_FLAG_FATAL_ERRORS, &error);
  if (!pipeline || error) {
    int rc = SIM_FAIL(err, QORLIB3_ERR_GENERIC, "GStreamer: %s (QORSIM_SOURCE \"%s\")",
                      error ? error->message : "no pipeline", text ? text : "");
    if (error) g_error_free(error);
    if (pipeline) gst_object_unref(pipeline);
    return rc;
  }
  // The description may be a lone element rather than a pipeline, or reuse our names.
  GstElement *format = GST_IS_BIN(pipeline)
                           ? gst_bin_get_by_name(GST_BIN(pipeline), "qorsim-format") : nullptr;
  GstElement *sink = GST_IS_BIN(pipeline)
                         ? gst_bin_get_by_name(GST_BIN(pipeline), "qorsim-sink") : nullptr;
  GstElement *convert = GST_IS_BIN(pipeline)
                            ? gst_bin_get_by_name(GST_BIN(pipeline), "qorsim-convert") : nullptr;
  GstPad *videoIn = convert ? gst_element_get_static_pad(convert, "sink") : nullptr;
  if (convert) gst_object_unref(convert);
  if (!format || !sink || !GST_IS_APP_SINK(sink) || !videoIn) {
    if (format) gst_object_unref(format);
    if (sink) gst_object_unref(sink);
    if (videoIn) gst_object_unref(videoIn);
    gst_object_unref(pipeline);
    return SIM_FAIL(err, QORLIB3_ERR_GENERIC,
                    "QORSIM_SOURCE \"%s\" does not make a pipeline with the library's sink",
                    text ? text : "");
  }
  PipelineWorker *worker = worker_start(pipeline);
  if (!worker) {
    gst_object_unref(format);
    gst_object_unref(sink);
    gst_object_unref(videoIn);
    gst_object_unref(pipeline);
    return SIM_FAIL(err, QORLIB3_ERR_NO_MEMORY, "system 9: no thread for the pipeline");
  }
  Source *s = new Source;
  s->pipeline = pipeline;
  s->format = format;
  s->sink = GST_APP_SINK(sink);
  s->videoIn = videoIn;
  s->worker = worker;
  s->bus = gst_element_get_bus(pipeline);
  s->threads = join_pool_new();
  gst_bus_set_sync_handler(s->bus, on_bus_sync, s, nullptr);
  // No preroll: a state change then completes at once instead of on a helper thread.
  g_object_set(s->sink, "async", FALSE, nullptr);
  s->ringSize = ring_size();
  s->ring = &sys->ring;
  ring_reset(sys->ring, release_sample);
  sys->impl = s;
  if (s->ringSize != 0) {
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = on_sample;
    gst_app_sink_set_callbacks(s->sink, &callbacks, s, nullptr);
  } else {
    gst_app_sink_set_max_buffers(s->sink, 4);
    gst_app_sink_set_drop(s->sink, FALSE);
  }
  GstPad *pad = gst_element_get_static_pad(GST_ELEMENT(s->sink), "sink");
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_FLUSH, on_flush, s, nullptr);
  gst_object_unref(pad);
  each_top_element(pipeline, [s](GstElement *e) {
    g_signal_connect(e, "no-more-pads", G_CALLBACK(on_no_more_pads), s);
  });
  source_options_changed(sys);
  return QORLIB3_OK;
}

void source_close(System *sys) {
  Source *s = source_of(sys);
  if (!s) return;
  sys->impl = nullptr;
  unmap_block(s);
  poll_bus(s);
  {
    // From here the system's ring is not the source's to touch: the shared layer closes it.
    std::lock_guard<std::mutex> guard(s->handOver);
    s->detached = true;
  }
  // Read now: once the close is posted, the worker may free s at any moment.
  std::vector<std::string> fifos = gst_fifo_locations(s->pipeline);
  PipelineWorker *worker = s->worker;
  worker_close(worker, release_source, s);
  const int64_t deadline = now_ns() + kCloseNs;
  bool closed = worker_closed(worker, kUnblockAfterNs);
  // A reader stuck in open() on a FIFO without a writer lets go when one comes and goes, and
  // then reads the end of the file; nothing is written. filesrc may open twice (a pull, then a
  // push attempt), hence the repeats. A reader stuck in read() behind a stalled writer stays.
  while (!closed && !fifos.empty() && now_ns() < deadline) {
    for (const std::string &path : fifos) {
      int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);  // fails (ENXIO) when nobody is reading: nothing to unblock
    }
    closed = worker_closed(worker, kUnblockEveryNs);
  }
  if (!closed) worker_closed(worker, deadline - now_ns());
  if (!worker_finish(worker)) {
    char note[256];
    std::snprintf(note, sizeof note,
                  "system 9: the source is stuck (a read that does not return) and did not stop "
                  "within %lld s; its streaming thread is left to end on its own, with its "
                  "pipeline (%d such now)",
                  static_cast<long long>(kCloseNs / 1000000000), workers_left_behind());
    left_behind_note(note);
  }
}

int source_start(System *sys, ErrorData *err) {
  Source *s = source_of(sys);
  unmap_block(s);
  s->ended = false;
  s->error.clear();
  int64_t deadline = now_ns() + kFirstFrameNs;
  // Opening the source happens in this change: a FIFO without a writer or a silent server
  // holds it up, so it counts against the same 10 s.
  if (int rc = set_state(sys, GST_STATE_PLAYING, err, kFirstFrameNs)) return rc;
  s->playing = true;
  for (;;) {
    await(s, deadline - now_ns());
    if (!s->error.empty()) return source_failed(sys, err);
    {
      std::lock_guard<std::mutex> guard(s->lock);
      if (s->lastCaps) return QORLIB3_OK;
    }
    if (s->ended)
      return SIM_FAIL(err, QORLIB3_ERR_GENERIC, "system %s: the source ended before its first frame",
                      sys->desc->name);
    if (now_ns() >= deadline)
      return SIM_FAIL(err, QORLIB3_ERR_GENERIC,
                      "system %s: no frame from the source within %lld s: waited for the first "
                      "frame of a playing pipeline",
                      sys->desc->name, static_cast<long long>(kFirstFrameNs / 1000000000));
  }
}

int source_play(System *sys, bool play, ErrorData *err) {
  if (int rc = set_state(sys, play ? GST_STATE_PLAYING : GST_STATE_PAUSED, err)) return rc;
  source_of(sys)->playing = play;
  return QORLIB3_OK;
}

// A source runs free, like a camera without trigger mode: a trigger changes nothing.
int source_trigger(System *, ErrorData *) { return QORLIB3_OK; }

int source_restart(System *sys, ErrorData *err) {
  Source *s = source_of(sys);
  poll_bus(s);
  s->ended = false;
  s->error.clear();
  // Seeking while paused, so that playing again starts the clock from the new position (the
  // sink does not preroll, which would otherwise do that). A live source cannot seek: then
  // only what waits is given up.
  if (int rc = set_state(sys, GST_STATE_PAUSED, err)) return rc;
  WorkOutcome seek = worker_seek_start(s->worker, kStateNs);
  if (seek == WORK_STUCK)
    return SIM_FAIL(err, QORLIB3_ERR_GENERIC,
                    "system %s: the source did not seek to its start within %lld s",
                    sys->desc->name, static_cast<long long>(kStateNs / 1000000000));
  if (seek == WORK_FAILED) clear_ring(s);
  if (s->playing)
    if (int rc = set_state(sys, GST_STATE_PLAYING, err)) return rc;
  std::lock_guard<std::mutex> guard(s->ring->lock);
  s->madeBase = s->ring->made - s->ring->frames.size();
  return QORLIB3_OK;
}

void source_options_changed(System *sys) {
  Source *s = source_of(sys);
  {
    std::lock_guard<std::mutex> guard(s->capsLock);
    if (s->wantedCaps) gst_caps_unref(s->wantedCaps);
    s->wantedCaps = wanted_caps(sys);
    ++s->wantedSerial;
    if (s->capsWaiting) return;  // the waiting probe takes the newest caps
    s->capsWaiting = true;
  }
  // Before the pipeline streams, nothing is in flight: the caps go on at once.
  GstState state = GST_STATE_NULL;
  GST_OBJECT_LOCK(s->pipeline);
  state = GST_STATE(s->pipeline);
  GST_OBJECT_UNLOCK(s->pipeline);
  if (state <= GST_STATE_READY) {
    std::lock_guard<std::mutex> guard(s->capsLock);
    s->capsWaiting = false;
    g_object_set(s->format, "caps", s->wantedCaps, nullptr);
    return;
  }
  gulong probe = gst_pad_add_probe(
      s->videoIn,
      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
      apply_caps, s, nullptr);
  std::lock_guard<std::mutex> guard(s->capsLock);
  if (s->capsWaiting) s->capsProbe = probe;
}

// The frame described is kept in the ring for the next block, whatever arrives meanwhile.
int source_geometry(System *sys, Geometry *g, ErrorData *err) {
  Source *s = source_of(sys);
  if (ring_describe(*s->ring, g)) {
    if (g->bytes > 0) return QORLIB3_OK;
    RingFrame front;  // a format the library does not take: refused by name below
    std::lock_guard<std::mutex> guard(s->ring->lock);
    front = s->ring->frames.front();
    GstCaps *caps = gst_sample_get_caps(static_cast<GstSample *>(front.payload));
    return geometry_of(sys, caps, g, err);
  }
  GstCaps *caps = nullptr;
  {
    std::lock_guard<std::mutex> guard(s->lock);
    caps = s->lastCaps;
    if (caps) gst_caps_ref(caps);
  }
  int rc = geometry_of(sys, caps, g, err);
  if (caps) gst_caps_unref(caps);
  return rc;
}

int source_ready(System *sys, uint64_t *bytes, ErrorData *err) {
  Source *s = source_of(sys);
  *bytes = 0;
  pull(s, 0);
  poll_bus(s);
  if (!s->error.empty()) return source_failed(sys, err);
  if (ring_empty(s)) return QORLIB3_OK;
  Geometry g;
  if (int rc = source_geometry(sys, &g, err)) return rc;
  *bytes = g.bytes;
  return QORLIB3_OK;
}

int source_wait(System *sys, uint32_t timeout, ErrorData *err) {
  Source *s = source_of(sys);
  int64_t deadline = now_ns() + int64_t{timeout} * 1000000;
  await(s, deadline - now_ns());
  if (!s->error.empty()) return source_failed(sys, err);
  if (!ring_empty(s)) return QORLIB3_OK;
  if (s->ended) {
    sleep_until_ns(deadline);
    return SIM_FAIL(err, QORLIB3_ERR_TIMEOUT, "no data within %u ms on system %s: end of stream",
                    timeout, sys->desc->name);
  }
  return SIM_FAIL(err, QORLIB3_ERR_TIMEOUT, "no data within %u ms on system %s", timeout,
                  sys->desc->name);
}

const uint8_t *source_span(void *state, uint64_t size);

int source_begin(System *sys, ErrorData *err) {
  Source *s = source_of(sys);
  pull(s, 0);
  poll_bus(s);
  if (!s->error.empty()) return source_failed(sys, err);
  RingFrame taken{};
  GstSample *sample = ring_take(*s->ring, &taken) ? static_cast<GstSample *>(taken.payload)
                                                  : nullptr;
  if (!sample)
    return SIM_FAIL(err, QORLIB3_ERR_NO_DATA, "no data ready on system %s%s", sys->desc->name,
                    s->ended ? ": end of stream" : "");
  Geometry g;
  GstVideoInfo info;
  if (int rc = geometry_of(sys, gst_sample_get_caps(sample), &g, err, &info)) {
    gst_sample_unref(sample);
    return rc;
  }
  s->block = sample;
  s->mapped = gst_video_frame_map(&s->frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ);
  if (!s->mapped) {
    unmap_block(s);
    return SIM_FAIL(err, QORLIB3_ERR_GENERIC, "system %s: a frame's memory cannot be read",
                    sys->desc->name);
  }
  sys->block.g = taken.g;  // as described, from the same caps
  if (static_cast<uint64_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&s->frame, 0)) == g.lineSize) {
    sys->block.span = source_span;  // rows without padding: the whole frame lies in one piece
    sys->block.spanState = sys;
  }
  return QORLIB3_OK;
}

void source_copy(System *sys, uint64_t offset, uint64_t size, uint8_t *dest) {
  Source *s = source_of(sys);
  const uint8_t *data = static_cast<const uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&s->frame, 0));
  uint64_t stride = static_cast<uint64_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&s->frame, 0));
  uint64_t line = sys->block.g.lineSize;
  if (stride == line) {  // rows without padding: one copy
    std::memcpy(dest, data + offset, size);
    return;
  }
  while (size > 0) {
    uint64_t row = offset / line, col = offset % line;
    uint64_t n = line - col < size ? line - col : size;
    std::memcpy(dest, data + row * stride + col, n);
    dest += n;
    offset += n;
    size -= n;
  }
}

const uint8_t *source_span(void *state, uint64_t) {
  System *sys = static_cast<System *>(state);
  const Source *s = source_of(sys);
  return static_cast<const uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&s->frame, 0)) +
         sys->block.offset;
}

void source_end(System *sys) { unmap_block(source_of(sys)); }

int64_t source_info(System *sys, uint32_t infoType) {
  Source *s = source_of(sys);
  poll_bus(s);
  uint64_t made = 0, dropped = 0;
  {
    std::lock_guard<std::mutex> guard(s->ring->lock);
    made = s->ring->made;
    dropped = s->ring->dropped;
  }
  std::lock_guard<std::mutex> guard(s->lock);
  switch (infoType) {
    case kInfoFrameCounter:
      return static_cast<int64_t>(made - s->madeBase);
    case kInfoFramesDropped:
      return static_cast<int64_t>(dropped);
    case kInfoStreamEnded:
      return s->ended ? 1 : 0;
    case kInfoSourceRate: {
      GstVideoInfo info;
      if (!s->lastCaps || !gst_video_info_from_caps(&info, s->lastCaps) || info.fps_d <= 0)
        return 0;
      return static_cast<int64_t>(info.fps_n) * 1000 / info.fps_d;
    }
    default:
      return 0;
  }
}

}  // namespace sim
