// frame_queue.cpp: the bounded queue of frames between the acquisition loop and the writer thread.
#include "frame_queue.h"

#include <chrono>
#include <cstdlib>

namespace {
// How often a waiting reader looks at its stop request.
constexpr std::chrono::milliseconds STOP_POLL{100};
}  // namespace

// Clears the indices and flags and empties every slot, so no slot owns a buffer until
// Queue_Slot_For first grows it.
void Queue_Init(FrameQueue *q) {
  q->head = 0;
  q->count = 0;
  q->closed = false;
  q->failed = false;
  q->readerWaiting = false;
  q->writerWaiting = false;
  for (FrameSlot &slot : q->slots) slot = FrameSlot{};
}

void Queue_Free(FrameQueue *q) {
  for (FrameSlot &slot : q->slots) {
    std::free(slot.data);
    slot = FrameSlot{};
  }
}

// The free slot is the one just past the newest frame, at (head + count) % QUEUE_SLOTS; the writer
// cannot see it until Queue_Push raises count, so it is filled without the lock.
FrameSlot *Queue_Slot_For(FrameQueue *q, uint64_t size, bool (*stop)()) {
  std::unique_lock<std::mutex> hold(q->lock);
  while (q->count == QUEUE_SLOTS && !q->failed) {
    if (stop && stop()) return nullptr;
    q->readerWaiting = true;
    // The wait is timed so that stop() is checked at least every 100 ms even when the writer frees
    // no slot.
    q->changed.wait_for(hold, STOP_POLL);
    q->readerWaiting = false;
  }
  if (q->failed) return nullptr;
  FrameSlot *slot = &q->slots[(q->head + q->count) % QUEUE_SLOTS];
  // Buffers only grow: each slot keeps its largest allocation, so once frames stop growing no
  // frame allocates.
  if (size > slot->capacity) {
    void *grown = std::realloc(slot->data, size ? size : 1);
    if (!grown) return nullptr;
    slot->data = static_cast<uint8_t *>(grown);
    slot->capacity = size;
  }
  return slot;
}

void Queue_Push(FrameQueue *q) {
  bool wake;
  {
    std::lock_guard<std::mutex> hold(q->lock);
    ++q->count;
    // With QUEUE_BATCH 3, a sleeping writer is woken by the third push; the first two frames wait
    // for it or for Queue_Flush.
    wake = q->writerWaiting && q->count >= QUEUE_BATCH;
  }
  if (wake) q->changed.notify_all();
}

void Queue_Flush(FrameQueue *q) {
  bool wake;
  {
    std::lock_guard<std::mutex> hold(q->lock);
    wake = q->writerWaiting && q->count > 0;
  }
  if (wake) q->changed.notify_all();
}

FrameSlot *Queue_Front(FrameQueue *q) {
  std::unique_lock<std::mutex> hold(q->lock);
  while (q->count == 0 && !q->closed) {
    q->writerWaiting = true;
    q->changed.wait(hold);
    q->writerWaiting = false;
  }
  // After Queue_Close the frames still queued are handed out; null comes only once the queue is
  // both closed and empty.
  return q->count > 0 ? &q->slots[q->head] : nullptr;
}

void Queue_Pop(FrameQueue *q) {
  bool wake;
  {
    std::lock_guard<std::mutex> hold(q->lock);
    // With 4 slots, a head of 3 wraps to 0.
    q->head = (q->head + 1) % QUEUE_SLOTS;
    --q->count;
    wake = q->readerWaiting;
  }
  // The reader is woken as soon as one slot is free, not in batches, since it may be holding up
  // the library's ring.
  if (wake) q->changed.notify_all();
}

void Queue_Close(FrameQueue *q) {
  {
    std::lock_guard<std::mutex> hold(q->lock);
    q->closed = true;
  }
  q->changed.notify_all();
}

// Wakes a reader blocked in Queue_Slot_For, so it returns null instead of waiting for a slot the
// writer will never free.
void Queue_Fail(FrameQueue *q) {
  {
    std::lock_guard<std::mutex> hold(q->lock);
    q->failed = true;
  }
  q->changed.notify_all();
}

bool Queue_Failed(FrameQueue *q) {
  std::lock_guard<std::mutex> hold(q->lock);
  return q->failed;
}
