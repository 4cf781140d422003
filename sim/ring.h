// ring.h: the ring of undelivered frames every backend feeds: bounds, hand-over and accounting.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "geometry.h"

namespace sim {

// QORSIM_BUFFERS: undelivered frames a system holds (default 4, 0 = no bound in frames).
uint32_t ring_size();
// QORSIM_BUFFER_BYTES: the bytes they may hold (default 1 GiB or a quarter of the physical
// memory, whichever is smaller).
uint64_t ring_bytes();
// The message for a malformed QORSIM_BUFFERS or QORSIM_BUFFER_BYTES (Init fails), or null.
const char *ring_setting_error();

struct RingFrame {
  uint64_t number;  // counted from the stream's start
  Geometry g;       // what the frame holds; its bytes count against the byte bound
  void *payload;    // the backend's own frame (released through the ring's release), or null
};

// The frames of one system. The producer may be another thread: everything under lock.
struct Ring {
  std::mutex lock;
  std::condition_variable arrived;
  std::deque<RingFrame> frames;
  uint64_t heldBytes = 0;
  uint32_t maxFrames = 0;  // 0: no bound in frames
  uint64_t maxBytes = 0;
  bool pinned = false;  // the oldest frame was described to the client: it stays for its block
  uint64_t made = 0, taken = 0, dropped = 0;
  uint64_t droppedReported = 0;  // part of dropped already in the statistics
  void (*release)(void *payload) = nullptr;
};

// Sets the bounds from the switches, and how the backend's frames are released.
void ring_reset(Ring &r, void (*release)(void *payload));
// A frame came: kept at the newest end; a full ring gives up its oldest frame, or the next
// oldest when the oldest was described. Counts it made.
void ring_push(Ring &r, const RingFrame &frame);
// Frames made that never reached the ring (they came due while it was full): dropped.
void ring_skip(Ring &r, uint64_t frames);
// Describes the oldest frame and keeps it for the next take; false when none waits.
bool ring_describe(Ring &r, Geometry *g);
// Takes the oldest frame out; false when none waits.
bool ring_take(Ring &r, RingFrame *frame);
// Frames waiting now.
size_t ring_waiting(Ring &r);
// Waits up to ns for a frame; true when one waits.
bool ring_wait(Ring &r, int64_t ns);
// Gives up every waiting frame, counted as dropped (a restart).
void ring_clear(Ring &r);
// Brings the drops into the statistics (on the client's thread).
void ring_report(Ring &r);
// The system ends: drops into the statistics, frames made and still waiting too; releases
// what waits.
void ring_close(Ring &r);
// Gives every waiting frame the geometry g (a backend whose frames follow its options).
void ring_restyle(Ring &r, const Geometry &g);
// Adds what a ring still open holds to the statistics' made, dropped and waiting counts
// (the statistics file written while systems are open).
void ring_count(Ring &r, uint64_t *made, uint64_t *dropped, uint64_t *waiting);

}  // namespace sim
