// frame_writer.h: the writer thread: frames from the queue to numbered files or standard output.
#ifndef QOR_CAPTURE_FRAME_WRITER_H
#define QOR_CAPTURE_FRAME_WRITER_H

#include <atomic>
#include <cstdint>
#include <pthread.h>

#include "frame_queue.h"
#include "name_pattern.h"

struct FrameWriter {
  FrameQueue queue;
  const char *pattern;  // null: standard output
  ImageFormat format;
  bool y4m;
  uint32_t rateNumerator, rateDenominator;  // the YUV4MPEG2 header's frame rate
  std::atomic<uint64_t> framesWritten;
  std::atomic<uint64_t> bytesWritten;
  int failure;  // exit status of the writer's failure, 0 while none; read after the join
  pthread_t thread;
  bool started;
  // Writer-thread state.
  bool headerDone;
  FrameLayout first;
};

// Starts the thread. False when it could not be started (nothing to join then).
bool Writer_Start(FrameWriter *writer);
// No more frames: waits until the queued ones are written and the thread has ended.
void Writer_Finish(FrameWriter *writer);

#endif
