// pipeline_worker.cpp: one thread per pipeline runs its state changes and seeks; the caller
// waits for them with a deadline.
#include "pipeline_worker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace sim {

namespace {
enum Job { JOB_NONE, JOB_STATE, JOB_SEEK };
// Raised by worker_finish when it abandons a worker, lowered by that worker's thread just before
// it frees it.
std::atomic<int> g_leftBehind{0};
}  // namespace

struct PipelineWorker {
  GstElement *pipeline = nullptr;
  GThread *thread = nullptr;
  std::mutex lock;
  std::condition_variable changed;
  Job job = JOB_NONE;  // posted or running
  GstState state = GST_STATE_NULL;
  // post waits for finished to reach its own serial, so the end of an earlier stuck request is not
  // taken as its own: with posted at 3 and stuck, the next request first waits for job to clear,
  // then takes serial 4 and waits for finished >= 4.
  uint64_t posted = 0, finished = 0;
  WorkOutcome outcome = WORK_DONE;
  bool closing = false, closed = false;
  bool abandoned = false;  // the caller gave up waiting: the thread frees the worker
  void (*release)(void *) = nullptr;
  void *data = nullptr;
};

namespace {
using Clock = std::chrono::steady_clock;

Clock::time_point deadline_after(int64_t ns) {
  // A zero or negative ns gives a deadline of now, so the waits check their condition once and
  // return.
  return Clock::now() + std::chrono::nanoseconds(ns > 0 ? ns : 0);
}

WorkOutcome run(PipelineWorker *w, Job job, GstState state) {
  if (job == JOB_SEEK)
    return gst_element_seek_simple(
               w->pipeline, GST_FORMAT_TIME,
               static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0)
               ? WORK_DONE
               : WORK_FAILED;
  // Only FAILURE fails; ASYNC and NO_PREROLL count as done.
  return gst_element_set_state(w->pipeline, state) == GST_STATE_CHANGE_FAILURE ? WORK_FAILED
                                                                                : WORK_DONE;
}

gpointer worker_main(gpointer data) {
  PipelineWorker *w = static_cast<PipelineWorker *>(data);
  std::unique_lock<std::mutex> guard(w->lock);
  for (;;) {
    // A posted job runs before closing is acted on, so a close that follows a stuck request waits
    // for that request to finish.
    w->changed.wait(guard, [w] { return w->job != JOB_NONE || w->closing; });
    if (w->job != JOB_NONE) {
      Job job = w->job;
      GstState state = w->state;
      // Unlocked while GStreamer works, so post can time out and worker_close can set closing
      // meanwhile.
      guard.unlock();
      WorkOutcome outcome = run(w, job, state);
      guard.lock();
      w->job = JOB_NONE;
      w->outcome = outcome;
      ++w->finished;
      w->changed.notify_all();
      continue;
    }
    guard.unlock();
    // Down to NULL stops the streaming tasks, which joins their threads.
    gst_element_set_state(w->pipeline, GST_STATE_NULL);
    w->release(w->data);
    gst_object_unref(w->pipeline);
    guard.lock();
    w->closed = true;
    w->changed.notify_all();
    // Not abandoned: the caller still holds the thread and joins it in worker_finish, which frees
    // the worker.
    if (!w->abandoned) return nullptr;  // the caller joins and frees
    // The mutex belongs to w, so it must be unlocked before w is deleted.
    guard.unlock();
    --g_leftBehind;
    delete w;
    return nullptr;
  }
}

WorkOutcome post(PipelineWorker *w, Job job, GstState state, int64_t ns) {
  Clock::time_point deadline = deadline_after(ns);
  std::unique_lock<std::mutex> guard(w->lock);
  // A request that got stuck earlier goes first.
  if (!w->changed.wait_until(guard, deadline, [w] { return w->job == JOB_NONE; }))
    return WORK_STUCK;
  w->job = job;
  w->state = state;
  const uint64_t serial = ++w->posted;
  w->changed.notify_all();
  if (!w->changed.wait_until(guard, deadline, [w, serial] { return w->finished >= serial; }))
    return WORK_STUCK;
  return w->outcome;
}
}  // namespace

PipelineWorker *worker_start(GstElement *pipeline) {
  PipelineWorker *w = new PipelineWorker;
  w->pipeline = GST_ELEMENT(gst_object_ref(pipeline));
  GError *error = nullptr;
  // From here the thread uses w until the close; worker_finish decides who frees it.
  w->thread = g_thread_try_new("qorsim-state", worker_main, w, &error);
  if (!w->thread) {
    if (error) g_error_free(error);
    gst_object_unref(w->pipeline);
    delete w;
    return nullptr;
  }
  return w;
}

WorkOutcome worker_set_state(PipelineWorker *w, GstState state, int64_t ns) {
  return post(w, JOB_STATE, state, ns);
}

WorkOutcome worker_seek_start(PipelineWorker *w, int64_t ns) {
  return post(w, JOB_SEEK, GST_STATE_VOID_PENDING, ns);
}

void worker_close(PipelineWorker *w, void (*release)(void *), void *data) {
  std::lock_guard<std::mutex> guard(w->lock);
  w->release = release;
  w->data = data;
  w->closing = true;
  w->changed.notify_all();
}

bool worker_closed(PipelineWorker *w, int64_t ns) {
  std::unique_lock<std::mutex> guard(w->lock);
  return w->changed.wait_until(guard, deadline_after(ns), [w] { return w->closed; });
}

bool worker_finish(PipelineWorker *w) {
  {
    std::lock_guard<std::mutex> guard(w->lock);
    // closed is tested here and abandoned set under the same lock the thread holds when it tests
    // abandoned, so exactly one side frees the worker.
    if (!w->closed) {
      ++g_leftBehind;
      g_thread_unref(w->thread);  // detached: it frees the worker when it ends
      w->abandoned = true;
      return false;
    }
  }
  // closed was set, so the thread is returning without touching w again; the join waits for it to
  // end.
  g_thread_join(w->thread);
  delete w;
  return true;
}

int workers_left_behind() { return g_leftBehind.load(); }

}  // namespace sim
