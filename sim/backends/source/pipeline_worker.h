// pipeline_worker.h: a pipeline's state changes and seeks on a thread of its own, so that a
// source stuck in open() or read() costs the caller a bounded wait, never a hang.
#pragma once

#include <gst/gst.h>

#include <cstdint>

namespace sim {

struct PipelineWorker;

enum WorkOutcome { WORK_DONE, WORK_FAILED, WORK_STUCK };

// Starts the worker's thread for pipeline (it keeps a reference). Null when no thread starts.
PipelineWorker *worker_start(GstElement *pipeline);
// Sets the pipeline's state, waiting up to ns: DONE, FAILED (GStreamer refused it) or STUCK
// (still going on: the next request waits for it first, within its own bound).
WorkOutcome worker_set_state(PipelineWorker *w, GstState state, int64_t ns);
// A flushing seek to the start; FAILED when the pipeline cannot seek.
WorkOutcome worker_seek_start(PipelineWorker *w, int64_t ns);

// Closing: the thread brings the pipeline to NULL, calls release(data) and ends. No call but
// the two below may follow, and the caller must not touch what release frees.
void worker_close(PipelineWorker *w, void (*release)(void *), void *data);
// Waits up to ns for the close to be done.
bool worker_closed(PipelineWorker *w, int64_t ns);
// Joins the thread and frees the worker; when the close is not done, leaves the thread to end
// on its own (it frees everything once the pipeline lets go) and returns false.
bool worker_finish(PipelineWorker *w);

// Closed pipelines whose thread is still waiting for a stuck source.
int workers_left_behind();

}  // namespace sim
