// ring.cpp: the ring of undelivered frames: bounds in frames and bytes, the frame described
// kept for its block, and every frame made counted as taken, dropped or still waiting.
#include "ring.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "hooks.h"

namespace sim {

namespace {
// Bounds used when the environment sets nothing. kMaxRing caps QORSIM_BUFFERS, and kDefaultBytes
// (1 GiB) caps the byte default.
constexpr uint32_t kDefaultRing = 4;
constexpr unsigned long kMaxRing = 1000000;
constexpr uint64_t kDefaultBytes = uint64_t{1} << 30;

// Parsed settings. A non-empty error means a variable was rejected, and the fields not yet parsed
// keep their defaults.
struct RingSetting {
  uint32_t size = kDefaultRing;
  uint64_t bytes = kDefaultBytes;
  std::string error;
};

// A quarter of the physical memory, at most 1 GiB.
uint64_t default_bytes() {
  // sysconf returns -1 when it cannot tell, and the code then falls back to 1 GiB. With 2 GiB of
  // physical memory, the quarter is 512 MiB, which is below the cap and is used.
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return kDefaultBytes;
  uint64_t quarter = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 4;
  return quarter < kDefaultBytes ? quarter : kDefaultBytes;
}

// A decimal number from 0 to max in text, or false.
bool parse_number(const char *text, unsigned long long max, unsigned long long *out) {
  // Requiring a leading digit rejects text strtoull would accept, such as leading spaces or a
  // sign. The end check rejects trailing text, so "12abc" is refused.
  if (*text < '0' || *text > '9') return false;
  char *end = nullptr;
  unsigned long long n = std::strtoull(text, &end, 10);
  if (*end != '\0' || n > max) return false;
  *out = n;
  return true;
}

const RingSetting &ring_setting() {
  // The static local is built once, on first use, and thread-safely. The environment is read only
  // then, so later changes to it have no effect.
  static const RingSetting setting = [] {
    RingSetting r;
    r.bytes = default_bytes();
    unsigned long long n = 0;
    const char *text = std::getenv("QORSIM_BUFFERS");
    if (text && *text) {
      // The first rejected variable ends parsing. QORSIM_BUFFER_BYTES is not even read when
      // QORSIM_BUFFERS is malformed.
      if (!parse_number(text, kMaxRing, &n)) {
        r.error = std::string("QORSIM_BUFFERS: \"") + text +
                  "\" is not a number of buffers from 0 (unbounded) to " +
                  std::to_string(kMaxRing);
        return r;
      }
      r.size = static_cast<uint32_t>(n);
    }
    text = std::getenv("QORSIM_BUFFER_BYTES");
    if (text && *text) {
      // Zero is refused for bytes, while QORSIM_BUFFERS accepts 0 as unbounded in frames.
      if (!parse_number(text, ~0ull, &n) || n == 0) {
        r.error = std::string("QORSIM_BUFFER_BYTES: \"") + text +
                  "\" is not a number of bytes from 1";
        return r;
      }
      r.bytes = n;
    }
    return r;
  }();
  return setting;
}

bool over(const Ring &r) {
  // The frame bound is checked first. For example, maxFrames 4 with 5 frames held is over.
  if (r.maxFrames != 0 && r.frames.size() > r.maxFrames) return true;
  // One frame always fits, however large: otherwise nothing would ever be delivered.
  return r.heldBytes > r.maxBytes && r.frames.size() > 1;
}

// Under lock: the frames the bounds give up, oldest first, sparing the described one.
void trim(Ring &r, std::vector<void *> &released) {
  // Drops oldest-first until within bounds. With a pinned front, [A*,B,C,D,E] and maxFrames 4, B
  // is dropped and A stays for its block.
  while (over(r)) {
    size_t at = r.pinned ? 1 : 0;
    // Only the pinned frame is left, so nothing more can be given up, even if it alone exceeds the
    // bounds.
    if (at >= r.frames.size()) break;
    RingFrame &f = r.frames[at];
    r.heldBytes -= f.g.bytes;
    // Payloads are collected here and released by the caller after the lock is dropped.
    if (f.payload) released.push_back(f.payload);
    r.frames.erase(r.frames.begin() + static_cast<std::ptrdiff_t>(at));
    ++r.dropped;
  }
}

// Called outside the lock so the backend's release callback never runs while the ring is locked.
// With no callback, the payloads are simply forgotten.
void release_all(Ring &r, std::vector<void *> &released) {
  if (r.release)
    for (void *p : released) r.release(p);
}
}  // namespace

uint32_t ring_size() { return ring_setting().size; }
uint64_t ring_bytes() { return ring_setting().bytes; }

const char *ring_setting_error() {
  const RingSetting &r = ring_setting();
  return r.error.empty() ? nullptr : r.error.c_str();
}

// Resets only the bounds and the callback. Frames and counters are left as they are.
void ring_reset(Ring &r, void (*release)(void *payload)) {
  std::lock_guard<std::mutex> guard(r.lock);
  r.maxFrames = ring_size();
  r.maxBytes = ring_bytes();
  r.release = release;
}

void ring_push(Ring &r, const RingFrame &frame) {
  std::vector<void *> released;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    r.frames.push_back(frame);
    r.heldBytes += frame.g.bytes;
    ++r.made;
    trim(r, released);
  }
  // Release and notify happen after unlocking, so a woken waiter does not immediately block on the
  // mutex.
  release_all(r, released);
  r.arrived.notify_all();
}

// Frames that never entered the ring still count in made, and as dropped, so made = taken +
// dropped + waiting keeps holding.
void ring_skip(Ring &r, uint64_t frames) {
  std::lock_guard<std::mutex> guard(r.lock);
  r.made += frames;
  r.dropped += frames;
}

bool ring_describe(Ring &r, Geometry *g) {
  std::lock_guard<std::mutex> guard(r.lock);
  if (r.frames.empty()) return false;
  // Pinning keeps this frame out of trim until ring_take removes it, so the geometry the client
  // was told matches the frame it then reads.
  r.pinned = true;
  *g = r.frames.front().g;
  return true;
}

bool ring_take(Ring &r, RingFrame *frame) {
  std::lock_guard<std::mutex> guard(r.lock);
  if (r.frames.empty()) return false;
  *frame = r.frames.front();
  r.frames.pop_front();
  r.heldBytes -= frame->g.bytes;
  // Taking the front frame ends its pin, so the new front becomes droppable again.
  r.pinned = false;
  ++r.taken;
  return true;
}

size_t ring_waiting(Ring &r) {
  std::lock_guard<std::mutex> guard(r.lock);
  return r.frames.size();
}

bool ring_wait(Ring &r, int64_t ns) {
  std::unique_lock<std::mutex> guard(r.lock);
  // A non-positive ns only polls. The predicate makes spurious wake-ups re-wait and returns at
  // once if a frame is already there.
  if (ns > 0)
    r.arrived.wait_for(guard, std::chrono::nanoseconds(ns), [&r] { return !r.frames.empty(); });
  return !r.frames.empty();
}

void ring_clear(Ring &r) {
  std::vector<void *> released;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    for (const RingFrame &f : r.frames)
      if (f.payload) released.push_back(f.payload);
    // Cleared frames count as dropped. made is not touched, because they were already counted when
    // pushed.
    r.dropped += r.frames.size();
    r.frames.clear();
    r.heldBytes = 0;
    r.pinned = false;
  }
  release_all(r, released);
}

void ring_report(Ring &r) {
  std::lock_guard<std::mutex> guard(r.lock);
  // Only the drops since the last report are added, so repeated reports never count a drop twice.
  g_stats.framesDropped += r.dropped - r.droppedReported;
  r.droppedReported = r.dropped;
}

void ring_close(Ring &r) {
  std::vector<void *> released;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    g_stats.framesDropped += r.dropped - r.droppedReported;
    r.droppedReported = r.dropped;
    g_stats.framesMade += r.made;
    g_stats.framesWaiting += r.frames.size();
    for (const RingFrame &f : r.frames)
      if (f.payload) released.push_back(f.payload);
    r.frames.clear();
    r.heldBytes = 0;
    r.pinned = false;
    // All counters are zeroed after their totals are moved into g_stats, so a later use of the
    // ring starts its accounting afresh.
    r.made = r.taken = r.dropped = r.droppedReported = 0;
  }
  release_all(r, released);
}

void ring_restyle(Ring &r, const Geometry &g) {
  std::lock_guard<std::mutex> guard(r.lock);
  // heldBytes is recomputed from the new geometry. No trim happens here, so the ring may stay over
  // its byte bound until the next push.
  r.heldBytes = 0;
  for (RingFrame &f : r.frames) {
    f.g = g;
    r.heldBytes += g.bytes;
  }
}

// Adds to the caller's totals rather than overwriting them. Drops already reported are subtracted,
// because g_stats holds them.
void ring_count(Ring &r, uint64_t *made, uint64_t *dropped, uint64_t *waiting) {
  std::lock_guard<std::mutex> guard(r.lock);
  *made += r.made;
  *dropped += r.dropped - r.droppedReported;
  *waiting += r.frames.size();
}

}  // namespace sim
