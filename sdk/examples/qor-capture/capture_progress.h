// capture_progress.h: the progress line on a terminal and the summary at the end of a capture.
#ifndef QOR_CAPTURE_CAPTURE_PROGRESS_H
#define QOR_CAPTURE_CAPTURE_PROGRESS_H

#include <cstdint>
#include <cstdio>

struct CaptureTotals {
  uint64_t framesWritten;
  int64_t framesDropped;  // -1: the library gives no count
  uint64_t bytes;
  double seconds;
  int exitStatus;
};

// The clock the figures use, in seconds.
double Progress_Now();

// True when standard error is a terminal and the line is due for a redraw (a quarter second
// since the last one): the caller then reads its figures and calls Progress_Update.
bool Progress_Due();
// Redraws the progress line on standard error.
void Progress_Update(uint64_t frames, int64_t dropped, double started);
// Ends the progress line, if one was drawn.
void Progress_End();

// The status word of an exit status in the summary.
const char *Summary_Status(int exitStatus);
// One line of text or one JSON object.
void Summary_Print(FILE *out, const CaptureTotals &totals, bool json);

#endif
