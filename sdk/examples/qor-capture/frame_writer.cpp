// frame_writer.cpp: the writer thread: frames from the queue to numbered files or standard output.
#include "frame_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "capture_args.h"
#include "image_files.h"
#include "safe_file.h"

namespace {

// Raw frames go straight to the descriptor: through the stream's buffer each would cost two
// writes instead of one.
bool Write_All(int fd, const uint8_t *data, uint64_t size) {
  // write may take only part of the frame, so this loops until all of it is out. EINTR retries,
  // and a zero-byte write becomes EIO so the caller's strerror names a cause.
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<uint64_t>(n);
  }
  return true;
}

// Keeps the status for the main thread, which reads it after the join, and returns it so callers
// can end with return Fail(...).
int Fail(FrameWriter *w, int status) {
  w->failure = status;
  return status;
}

int Write_Stdout(FrameWriter *w, const FrameSlot &slot) {
  if (w->y4m) {
    // The first frame fixes the stream: only 8-bit grey starts one, and its width, height and kind
    // are kept in first; every later frame must match them.
    if (!w->headerDone) {
      if (slot.layout.kind != PIXELS_GREY8) {
        std::fprintf(stderr, "qor-capture: --y4m takes 8-bit grey frames; these are %s\n",
                     Layout_Name(slot.layout.kind));
        return Fail(w, EXIT_USAGE);
      }
      w->first = slot.layout;
    } else if (slot.layout.width != w->first.width || slot.layout.height != w->first.height ||
               slot.layout.kind != w->first.kind) {
      std::fprintf(stderr, "qor-capture: the frame size changed to %ux%u (%s); a YUV4MPEG2 "
                           "stream keeps the size of its first frame\n",
                   slot.layout.width, slot.layout.height, Layout_Name(slot.layout.kind));
      return Fail(w, EXIT_USAGE);
    }
  }
  // errno is cleared so that the flush check below reports an error from this frame's writes, or
  // EIO when none was set.
  errno = 0;
  uint64_t bytes = 0;
  if (w->y4m && !w->headerDone) {
    const int n = std::fprintf(stdout, "YUV4MPEG2 W%u H%u F%u:%u Ip A1:1 Cmono\n",
                               slot.layout.width, slot.layout.height, w->rateNumerator,
                               w->rateDenominator);
    if (n > 0) bytes += static_cast<uint64_t>(n);
  }
  w->headerDone = true;
  if (w->y4m) {
    std::fputs("FRAME\n", stdout);
    bytes += 6;
    // Rows are copied without their padding, because a YUV4MPEG2 frame holds exactly width ×
    // height bytes. A frame 640 wide with a lineSize of 704 and a height of 480 gives 480 writes
    // of 640 bytes, 307200 bytes in all, plus 6 for the marker.
    for (uint32_t y = 0; y < slot.layout.height; ++y)
      std::fwrite(slot.data + static_cast<uint64_t>(y) * slot.layout.lineSize, 1,
                  slot.layout.width, stdout);
    bytes += static_cast<uint64_t>(slot.layout.width) * slot.layout.height;
  } else if (!Write_All(STDOUT_FILENO, slot.data, slot.size)) {
    std::fprintf(stderr, "qor-capture: cannot write to standard output: %s\n", std::strerror(errno));
    return Fail(w, EXIT_FILE);
  } else {
    bytes += slot.size;
  }
  // Each frame goes out whole at once, so the reading program is never left a part behind.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "qor-capture: cannot write to standard output: %s\n",
                 std::strerror(errno ? errno : EIO));
    return Fail(w, EXIT_FILE);
  }
  w->bytesWritten += bytes;
  return EXIT_OK;
}

int Write_File(FrameWriter *w, const FrameSlot &slot) {
  char name[NAME_SIZE];
  // slot.number counts the frames written before this one, so names number from 0 in writing
  // order.
  if (!Pattern_Format(w->pattern, slot.number, name, sizeof name)) {
    std::fprintf(stderr, "qor-capture: the name of frame %u is too long\n", slot.number);
    return Fail(w, EXIT_USAGE);
  }
  FrameLayout layout = slot.layout;
  // The layout takes the size of the frame as received; Format_Refusal checks against it and a raw
  // write copies exactly that many bytes.
  layout.frameSize = slot.size;
  if (const char *why = Format_Refusal(w->format, layout)) {
    std::fprintf(stderr, "qor-capture: %s: %s (%s)\n", name, why, Layout_Name(layout.kind));
    return Fail(w, EXIT_USAGE);
  }
  SafeFile file;
  int error = Safe_Open(&file, name);
  if (error == 0) {
    error = Image_Write(file.stream, w->format, layout, slot.data);
    if (error == 0) {
      // The position is read before the commit, and the bytes are counted only when the commit
      // succeeds.
      const long size = std::ftell(file.stream);
      error = Safe_Commit(&file);
      if (error == 0 && size > 0) w->bytesWritten += static_cast<uint64_t>(size);
    } else {
      Safe_Abandon(&file);
    }
  }
  if (error != 0) {
    std::fprintf(stderr, "qor-capture: cannot write %s: %s\n", name, std::strerror(error));
    return Fail(w, EXIT_FILE);
  }
  return EXIT_OK;
}

void *Writer_Loop(void *argument) {
  FrameWriter *w = static_cast<FrameWriter *>(argument);
  // Ends when Queue_Front gives null, which happens only once the queue is closed and every frame
  // has been taken.
  while (FrameSlot *slot = Queue_Front(&w->queue)) {
    const int status = w->pattern ? Write_File(w, *slot) : Write_Stdout(w, *slot);
    // The slot is popped even after a failure, so a reader waiting for room wakes and then sees
    // the failed flag set next.
    Queue_Pop(&w->queue);
    if (status != EXIT_OK) {
      Queue_Fail(&w->queue);
      return nullptr;
    }
    // Counts only frames written without error. The counter is atomic so the main thread can read
    // it while the writer runs.
    ++w->framesWritten;
  }
  return nullptr;
}

}  // namespace

bool Writer_Start(FrameWriter *w) {
  w->framesWritten = 0;
  w->bytesWritten = 0;
  w->failure = 0;
  w->headerDone = false;
  // The queue must be ready before the thread starts, since its loop goes straight to Queue_Front.
  Queue_Init(&w->queue);
  w->started = pthread_create(&w->thread, nullptr, Writer_Loop, w) == 0;
  return w->started;
}

void Writer_Finish(FrameWriter *w) {
  // Closing first lets the writer drain what is queued and leave its loop. The buffers are freed
  // only after the join, so none is freed while the writer still uses it.
  Queue_Close(&w->queue);
  if (w->started) pthread_join(w->thread, nullptr);
  w->started = false;
  Queue_Free(&w->queue);
}
