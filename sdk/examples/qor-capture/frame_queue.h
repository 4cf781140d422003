// frame_queue.h: the bounded queue of frames between the acquisition loop and the writer thread.
#ifndef QOR_CAPTURE_FRAME_QUEUE_H
#define QOR_CAPTURE_FRAME_QUEUE_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "pixel_layout.h"

// Few slots: a slow disk then stops the reader soon, and the library's ring (whose overflow is
// counted) takes the backlog instead of memory here.
constexpr uint32_t QUEUE_SLOTS = 4;
// Frames that gather before a sleeping writer is woken while more frames are ready at once:
// one wake-up (two context switches) per frame halved the rate at frame rate 0.
constexpr uint32_t QUEUE_BATCH = 3;

struct FrameSlot {
  uint8_t *data;
  uint64_t capacity;
  uint64_t size;
  FrameLayout layout;
  uint32_t number;  // frames written before this one: the number in its file name
};

struct FrameQueue {
  std::mutex lock;
  std::condition_variable changed;
  FrameSlot slots[QUEUE_SLOTS];
  uint32_t head;
  uint32_t count;
  bool closed;   // no more frames will come
  bool failed;   // the writer gave up: no more frames are taken
  // Who sleeps on the condition: a wake-up is sent only to a side that waits, since at tens of
  // thousands of frames a second the futex calls of needless ones cost more than the frames.
  bool readerWaiting;
  bool writerWaiting;
};

void Queue_Init(FrameQueue *q);
void Queue_Free(FrameQueue *q);

// The slot the next frame goes into, with room for size bytes, once one is free; null when the
// writer failed, memory ran out, or stop() became true while waiting.
FrameSlot *Queue_Slot_For(FrameQueue *q, uint64_t size, bool (*stop)());
// Hands the filled slot to the writer; a sleeping writer is woken once QUEUE_BATCH frames wait.
void Queue_Push(FrameQueue *q);
// Wakes a sleeping writer for whatever waits: call before waiting for the next frame, so that
// no frame waits in the queue longer than it takes the library to make the next one.
void Queue_Flush(FrameQueue *q);
// The oldest frame once one is there; null when the queue is closed and empty.
FrameSlot *Queue_Front(FrameQueue *q);
// Frees the slot Queue_Front gave.
void Queue_Pop(FrameQueue *q);
void Queue_Close(FrameQueue *q);
void Queue_Fail(FrameQueue *q);
bool Queue_Failed(FrameQueue *q);

#endif
