// capture_session.h: the acquisition loop: frames from the library into the writer's queue.
#ifndef QOR_CAPTURE_CAPTURE_SESSION_H
#define QOR_CAPTURE_CAPTURE_SESSION_H

#include <cstdint>

#include "capture_args.h"
#include "capture_progress.h"
#include "frame_writer.h"
#include "qorlib3.h"

// Takes the frames args asks for from the initialised system and writes them through writer
// (started and finished here). Fills totals, exit status included.
void Capture_Run(QorHandle system, const CaptureArgs &args, FrameWriter *writer,
                 CaptureTotals *totals);

#endif
