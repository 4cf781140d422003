// stream.cpp: frame pacing: frames come due on the clock and by triggers and wait in the shared
// ring; a slow client finds the newest ones, the older ones counted as dropped, as a grabber's
// ring of buffers would leave them.
#include "stream.h"

#include "ring.h"

namespace sim {

namespace {
uint64_t clock_frames(const System *sys, int64_t now) {
  const Stream &s = synthetic(sys)->stream;
  int64_t period = stream_period(sys);
  if (!s.running || !s.clockStarted || period <= 0 || now < s.t0) return 0;
  return static_cast<uint64_t>((now - s.t0) / period);
}
// Folds the frames that came due into base and restarts the clock. Frames made at frame rate
// 0 came due on request, so base never falls behind what was made.
void settle(System *sys, int64_t now) {
  Stream &s = synthetic(sys)->stream;
  s.base += clock_frames(sys, now);
  uint64_t handed = s.made > s.triggers ? s.made - s.triggers : 0;
  if (s.base < handed) s.base = handed;
  s.t0 = now;
}

uint64_t due_frames(const System *sys, int64_t now) {
  const Stream &s = synthetic(sys)->stream;
  return s.base + s.triggers + clock_frames(sys, now);
}

// How many frames of g the ring's bounds let wait at once.
uint64_t fitting(const Ring &r, const Geometry &g) {
  uint64_t n = r.maxFrames != 0 ? r.maxFrames : ~0ull;
  if (g.bytes > 0 && r.maxBytes / g.bytes < n) n = r.maxBytes / g.bytes;
  return n > 0 ? n : 1;
}
}  // namespace

bool stream_pump(System *sys, int64_t now, bool onRequest) {
  Stream &s = synthetic(sys)->stream;
  uint64_t due = due_frames(sys, now);
  if (due > s.made) {
    Geometry g = synthetic_geometry(sys);
    uint64_t n = due - s.made, keep = fitting(sys->ring, g);
    if (keep > n) keep = n;
    ring_skip(sys->ring, n - keep);
    for (uint64_t k = due - keep; k < due; ++k) ring_push(sys->ring, RingFrame{k, g, nullptr});
    s.made = due;
  }
  if (ring_waiting(sys->ring) > 0) return true;
  if (!onRequest || !s.running || !s.clockStarted || stream_period(sys) != 0) return false;
  ring_push(sys->ring, RingFrame{s.made++, synthetic_geometry(sys), nullptr});
  return true;
}

uint64_t stream_made(const System *sys, int64_t now) {
  uint64_t due = due_frames(sys, now);
  uint64_t made = synthetic(sys)->stream.made;
  return due > made ? due : made;
}

int64_t stream_period(const System *sys) { return synthetic(sys)->stream.period; }

int64_t stream_rate_period(const System *sys) {
  const SyntheticDef *def = synthetic(sys)->def;
  if (def->lineScan) {
    const OptionState *rate = system_option(sys, kTypeLineRate);
    int64_t hz = rate ? rate->value : 10240;
    return hz > 0 ? static_cast<int64_t>(def->desc.sensorHeight) * 1000000000 / hz : 0;
  }
  const OptionState *rate = system_option(sys, kTypeFrameRate);
  int64_t mhz = rate ? rate->value : 25000;
  return mhz > 0 ? 1000000000000ll / mhz : 0;
}

void stream_start(System *sys, int64_t now) {
  Stream &s = synthetic(sys)->stream;
  if (s.running) return;
  s.running = true;
  s.t0 = now;
}

void stream_stop(System *sys, int64_t now) {
  Stream &s = synthetic(sys)->stream;
  if (!s.running) return;
  stream_pump(sys, now, false);
  settle(sys, now);
  s.running = false;
}

void stream_trigger(System *sys) { ++synthetic(sys)->stream.triggers; }

void stream_restart(System *sys, int64_t now) {
  Stream &s = synthetic(sys)->stream;
  stream_pump(sys, now, false);
  ring_clear(sys->ring);
  s.base = 0;
  s.triggers = 0;
  s.made = 0;
  s.t0 = now;
}

void stream_rebase(System *sys, int64_t now) {
  settle(sys, now);
  synthetic(sys)->stream.period = stream_rate_period(sys);
}

void stream_touch(System *sys, int64_t now) {
  Stream &s = synthetic(sys)->stream;
  if (s.clockStarted) return;
  s.clockStarted = true;
  s.t0 = now;
}

int64_t stream_next_due(const System *sys) {
  const Stream &s = synthetic(sys)->stream;
  int64_t period = stream_period(sys);
  if (!s.running || !s.clockStarted) return -1;
  if (period == 0) return s.t0;
  uint64_t owed = s.base + s.triggers;
  uint64_t needed = s.made >= owed ? s.made - owed + 1 : 0;
  return s.t0 + static_cast<int64_t>(needed) * period;
}

}  // namespace sim
