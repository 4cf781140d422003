// synthetic.cpp: the simulated systems as a backend: deterministic frames made on demand.
#include "synthetic.h"

#include "lists.h"
#include "objects.h"
#include "stream.h"

namespace sim {

namespace {
// Multiplied by the frame number in attribute; the product is cast to 32 bits and wraps.
constexpr uint32_t kAngleStep = 17895697;  // 3 degrees in the angle attribute's scale

// Listed depth first below the library (id 1).
const ObjectDef kObjects[] = {
    {2, 1, "Board", "SimGrabber2", "Board0", "qorsim_grabber.drv", "2026-10-20", "14:02:11",
     "1.4.2", "Simulated frame grabber with two camera ports", "QS-BRD-1001"},
    {3, 2, "Port", "CameraPort", "Port0", "qorsim_grabber.drv", "2026-10-20", "14:02:11", "1.4.2",
     nullptr, nullptr},
    {4, 3, "Camera", "SimMono8", "Cam0", "qorsim_camera.drv", "2026-09-30", "08:45:30", "2.1.0",
     "Simulated mono camera 640x480", "QS-CAM-2001"},
    {5, 2, "Port", "CameraPort", "Port1", "qorsim_grabber.drv", "2026-10-20", "14:02:11", "1.4.2",
     nullptr, nullptr},
    {6, 5, "Camera", "SimColor24", "Cam1", "qorsim_camera.drv", "2026-09-30", "08:45:30",
     "2.1.0", "Simulated colour camera 640x480", "QS-CAM-2002"},
    {7, 1, "Board", "SimLineGrabber", "Board1", "qorsim_line.drv", "2026-08-12", "16:20:05",
     "1.0.7", "Simulated line-scan grabber", "QS-BRD-1002"},
    {8, 7, "Port", "LinePort", "Port0", "qorsim_line.drv", "2026-08-12", "16:20:05", "1.0.7",
     nullptr, nullptr},
    {9, 8, "Camera", "SimLineScan", "LineCam0", "qorsim_linecam.drv", "2026-08-12", "16:20:05",
     "1.0.7", "Simulated line-scan camera, 2048 pixels", "QS-CAM-2003"},
};

// Registers each catalogue system until catalogue_at returns null, then the object tree; it never
// reports failure.
bool publish() {
  for (uint32_t i = 0; const SyntheticDef *d = catalogue_at(i); ++i)
    registry_add_system(&d->desc, &kSyntheticBackend);
  for (const ObjectDef &o : kObjects) objects_add(o);
  return true;
}

// TestPattern wins, then LineScanMode; a system with neither, such as 5 with only FrameRate, gets
// the gradient.
uint32_t pattern(const System *sys) {
  if (const OptionState *o = system_option(sys, kTypeTestPattern)) return option_enum(*o);
  static const uint32_t kByMode[] = {kPatGradient, kPatMovingBar, kPatCheckerboard, kPatNoise};
  // The mask keeps the index inside the four entries, so mode 2 gives Checkerboard.
  if (const OptionState *o = system_option(sys, kTypeLineScanMode)) return kByMode[o->value & 3];
  return kPatGradient;
}

}  // namespace

// Starts from the sensor size and replaces it with the ROI when the system has one; the format
// comes from the catalogue unless PixelFormat asks for Mono16.
Geometry synthetic_geometry(const System *sys) {
  const SyntheticDef *d = synthetic(sys)->def;
  uint32_t width = d->desc.sensorWidth, height = d->desc.sensorHeight, x0 = 0, y0 = 0;
  if (const OptionState *roi = system_option(sys, kTypeRoi)) {
    x0 = roi->rect.x;
    y0 = roi->rect.y;
    width = roi->rect.w;
    height = roi->rect.h;
  }
  uint32_t bits = d->bitsPerElement, format = d->pixelFormat;
  const OptionState *fmt = system_option(sys, kTypePixelFormat);
  if (fmt && option_enum(*fmt) == kFmtMono16) {
    bits = 16;
    format = QORLIB3_PIXFMT_MONO16;
  }
  Geometry g = geometry_make(d->kind, width, height, bits, d->elementsPerPixel, format, d->layout);
  // geometry_make takes no origin, so it is set afterwards; begin copies it into the FrameSpec as
  // x0 and y0.
  g.x0 = x0;
  g.y0 = y0;
  return g;
}

namespace {
// A slow triangle between 38 and 43 degrees, one step every half second.
int32_t temperature(const System *sys) {
  // Whole half-seconds since open, modulo 10, give a step from 0 to 9: step 3 reads 41, step 5
  // gives the peak of 43, step 7 reads 41 again.
  int64_t step = (now_ns() - synthetic(sys)->createdAt) / 500000000 % 10;
  return static_cast<int32_t>(38 + (step < 5 ? step : 10 - step));
}

int open(System *sys, ErrorData *) {
  // The catalogue entry is looked up by the system's id and kept for the whole life of the system.
  Synthetic *s = new Synthetic{};
  s->def = catalogue_find(sys->desc->id);
  s->createdAt = now_ns();
  sys->impl = s;
  ring_reset(sys->ring, nullptr);
  return QORLIB3_OK;
}

// The frames that came due after the client's last call are counted too.
void close(System *sys) {
  // The stream is only set up by init, so the pump is skipped for a system that was never
  // initialised.
  if (sys->initialised) stream_pump(sys, now_ns(), false);
  delete synthetic(sys);
  sys->impl = nullptr;
}

// Clears the ring and the stream, runs at once and takes the period from the rate options; a line
// scan clock waits for stream_touch at the first query.
int init(System *sys, ErrorData *) {
  Synthetic *syn = synthetic(sys);
  ring_clear(sys->ring);
  Stream &s = syn->stream;
  s = Stream{};
  s.running = true;
  s.clockStarted = !syn->def->lineScan;
  s.t0 = now_ns();
  s.period = stream_rate_period(sys);
  return QORLIB3_OK;
}

// Frame pacing keeps the frames already due at the old rate.
int set(System *sys, const OptionState &old, ErrorData *) {
  // Only a rate change alters the period; settle first keeps the frames already due at the old
  // rate.
  if (old.def->type == kTypeFrameRate || old.def->type == kTypeLineRate)
    stream_rebase(sys, now_ns());
  // Waiting frames follow the region of interest and format, as frames made on demand do.
  ring_restyle(sys->ring, synthetic_geometry(sys));
  return QORLIB3_OK;
}

// Any info other than SensorTemp reads as the frame counter: frames made, delivered or not.
int info(System *sys, const FeatureDesc &f, int64_t *value, ErrorData *) {
  *value = f.type == kInfoSensorTemp ? temperature(sys)
                                     : static_cast<int64_t>(stream_made(sys, now_ns()));
  return QORLIB3_OK;
}

// All four commands use one timestamp, and none fails.
int command(System *sys, Command c, ErrorData *) {
  int64_t now = now_ns();
  switch (c) {
    case COMMAND_START:
      stream_start(sys, now);
      break;
    case COMMAND_STOP:
      stream_stop(sys, now);
      break;
    case COMMAND_TRIGGER:
      stream_trigger(sys);
      break;
    case COMMAND_RESTART:
      stream_restart(sys, now);
      break;
  }
  return QORLIB3_OK;
}

// The waiting frame's geometry when one waits, otherwise what the current options would make.
int describe(System *sys, Geometry *g, ErrorData *) {
  if (!ring_describe(sys->ring, g)) *g = synthetic_geometry(sys);
  return QORLIB3_OK;
}

// Pumping on request means that at frame rate 0 this query itself makes a frame.
int ready(System *sys, uint64_t *bytes, ErrorData *) {
  int64_t now = now_ns();
  stream_touch(sys, now);
  Geometry g;
  *bytes = stream_pump(sys, now, true) && ring_describe(sys->ring, &g) ? g.bytes : 0;
  return QORLIB3_OK;
}

int wait(System *sys, uint32_t timeout, ErrorData *err) {
  int64_t now = now_ns();
  stream_touch(sys, now);
  if (stream_pump(sys, now, true)) return QORLIB3_OK;
  // Milliseconds to nanoseconds: a 100 ms timeout sets the deadline at now plus 100000000.
  int64_t deadline = now + static_cast<int64_t>(timeout) * 1000000;
  int64_t due = stream_next_due(sys);
  // Returns after sleeping until the frame comes due; the next ready or begin pumps it into the
  // ring.
  if (due >= 0 && due <= deadline) {
    sleep_until_ns(due);
    return QORLIB3_OK;
  }
  // A stopped stream gives -1 and also sleeps out the whole timeout before failing.
  sleep_until_ns(deadline);
  return SIM_FAIL(err, QORLIB3_ERR_TIMEOUT, "no data within %u ms on system %s", timeout,
                  sys->desc->name);
}

// The row-by-row reader's case: size bytes within the current row of a table pattern.
const uint8_t *span(void *state, uint64_t size) {
  // The state is the Synthetic that begin stores as spanState.
  Synthetic *s = static_cast<Synthetic *>(state);
  // A request past the row's end gets null, so the caller falls back to copy.
  if (size > s->spec.lineBytes - s->cursor.col) return nullptr;
  const uint8_t *src = row_source(s->spec, s->cursor.row);
  // The moving bar and the uploaded image have no table row and return null.
  if (!src) return nullptr;
  src += s->cursor.col;
  // The cursor is shared with copy, so later reads go on after these bytes.
  cursor_advance(s->spec, s->cursor, static_cast<uint32_t>(size));
  return src;
}

int begin(System *sys, ErrorData *err) {
  Synthetic *s = synthetic(sys);
  int64_t now = now_ns();
  stream_touch(sys, now);
  RingFrame frame;
  // The pump runs first, so due frames, or one on request, reach the ring before the head is
  // taken.
  if (!stream_pump(sys, now, true) || !ring_take(sys->ring, &frame))
    return SIM_FAIL(err, QORLIB3_ERR_NO_DATA, "no data ready on system %s", sys->desc->name);
  InputBlock &b = sys->block;
  b.g = frame.g;
  b.frame = frame.number;
  // Taken once per block, so attribute 0 stays the same however long the block is open.
  s->temperature = temperature(sys);
  FrameSpec &f = s->spec;
  f.pattern = pattern(sys);
  f.width = b.g.width;
  f.height = b.g.height;
  f.bytesPerPixel = b.g.bytesPerPixel;
  f.lineBytes = b.g.lineSize;
  f.x0 = b.g.x0;
  f.y0 = b.g.y0;
  f.sensorWidth = s->def->desc.sensorWidth;
  f.frame = b.frame;
  f.lineScan = s->def->lineScan;
  // A pointer to the upload buffer rather than a copy, so an upload that lands while the block is
  // open shows in later rows.
  f.upload = &s->uploaded;
  f.tables = &tables();
  // Each block is read from its first byte, whether through span or copy.
  s->cursor = FrameCursor{0, 0};
  b.span = span;
  b.spanState = s;
  return QORLIB3_OK;
}

// Continues from the cursor that span and earlier copies moved along.
void copy(System *sys, uint64_t size, uint8_t *dest) {
  Synthetic *s = synthetic(sys);
  pattern_fill(s->spec, s->cursor, size, dest);
}

void end(System *) {}

// Index 0 is the temperature, 1 the angle and any other index the ratio; each names camera object
// 4.
void attribute(System *sys, uint32_t index, uint32_t *type, uint32_t *objectId,
               uint32_t *value) {
  const InputBlock &b = sys->block;
  *objectId = kCameraObjectId;
  // The ratio puts the frame modulo 100 over 100: frame 7 gives (100 << 16) | 7.
  if (index == 0) {
    *type = QORLIB3_ATTR_TEMPERATURE;
    *value = static_cast<uint32_t>(synthetic(sys)->temperature);
  } else if (index == 1) {
    *type = QORLIB3_ATTR_ANGLE;  // turns 3 degrees a frame
    *value = static_cast<uint32_t>(b.frame * kAngleStep);
  } else {
    *type = QORLIB3_ATTR_RATIO;  // numerator in the low half, denominator in the high half
    *value = (100u << 16) | static_cast<uint32_t>(b.frame % 100);
  }
}

// Always 640 × 480 Mono8, whichever system asks.
int output_describe(System *, Geometry *g, ErrorData *) {
  *g = geometry_make(QORLIB3_KIND_IMAGE, kUploadWidth, kUploadHeight, 8, 1,
                     QORLIB3_PIXFMT_MONO8, QORLIB3_LAYOUT_PLANAR_MONO);
  return QORLIB3_OK;
}

// A completed upload becomes the UploadedImage pattern.
void upload(System *sys, std::vector<uint8_t> &data) { synthetic(sys)->uploaded.swap(data); }
}  // namespace

// The slot order is the Backend layout that kSourceBackend follows too; this backend fills every
// slot but the second.
const Backend kSyntheticBackend = {
    "synthetic", publish, nullptr,  open,     close, init,      set,
    info,        command, describe, ready,    wait,  begin,     copy,
    end,         attribute, output_describe, upload,
};

}  // namespace sim
