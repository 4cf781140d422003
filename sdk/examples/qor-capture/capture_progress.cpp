// capture_progress.cpp: the progress line on a terminal and the summary at the end of a capture.
#include "capture_progress.h"

#include <time.h>
#include <unistd.h>

#include <cinttypes>
#include <string>

#include "capture_args.h"
#include "json_text.h"

namespace {

constexpr double PROGRESS_PERIOD_S = 0.25;

// Shared by the calls below: whether stderr was tested and is a terminal, whether a line is on
// screen, and when it was last drawn.
struct ProgressState {
  bool checked;
  bool terminal;
  bool drawn;
  double last;
};
ProgressState progress;

// Zero for zero or negative time, so an instant run prints 0 frames/s.
double Rate(uint64_t frames, double seconds) {
  return seconds > 0 ? static_cast<double>(frames) / seconds : 0.0;
}

}  // namespace

double Progress_Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool Progress_Due() {
  // isatty is asked once and the answer kept.
  if (!progress.checked) {
    progress.terminal = isatty(STDERR_FILENO) == 1;
    progress.checked = true;
  }
  // Never due off a terminal; on one, the first line is due at once and later ones every 0.25 s.
  return progress.terminal && (!progress.drawn || Progress_Now() - progress.last >= PROGRESS_PERIOD_S);
}

void Progress_Update(uint64_t frames, int64_t dropped, double started) {
  const double now = Progress_Now();
  progress.last = now;
  progress.drawn = true;
  char dropText[32];
  if (dropped < 0) std::snprintf(dropText, sizeof dropText, "?");
  else std::snprintf(dropText, sizeof dropText, "%" PRId64, dropped);
  // \r returns to the start of the line and \033[K erases what remains of an older, longer line; a
  // negative drop count shows as "?".
  std::fprintf(stderr, "\r%" PRIu64 " frames, %.1f frames/s, %s dropped\033[K", frames,
               Rate(frames, now - started), dropText);
  std::fflush(stderr);
}

void Progress_End() {
  // Clears only a line that was drawn, so nothing reaches a non-terminal.
  if (!progress.drawn) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progress.drawn = false;
}

const char *Summary_Status(int exitStatus) {
  switch (exitStatus) {
    case EXIT_OK: return "ok";
    case EXIT_LIBRARY: return "library failure";
    case EXIT_USAGE: return "usage error";
    case EXIT_FILE: return "file failure";
    case EXIT_TIMEOUT: return "wait timed out";
    // Only statuses above 128 read as interrupted; 128 itself and any other unlisted value give
    // "failed".
    default: return exitStatus > EXIT_SIGNAL_BASE ? "interrupted" : "failed";
  }
}

void Summary_Print(FILE *out, const CaptureTotals &t, bool json) {
  // The rate counts frames written, not dropped ones.
  const double rate = Rate(t.framesWritten, t.seconds);
  if (json) {
    std::string text = "{";
    bool first = true;
    Json_Key(&text, "frames_written", &first);
    Json_Uint(&text, t.framesWritten);
    Json_Key(&text, "frames_dropped", &first);
    // An unknown (negative) drop count becomes JSON null, and "unknown" in the text form.
    if (t.framesDropped < 0) text.append("null");
    else Json_Int(&text, t.framesDropped);
    Json_Key(&text, "frames_per_second", &first);
    Json_Fixed(&text, rate);
    Json_Key(&text, "bytes", &first);
    Json_Uint(&text, t.bytes);
    Json_Key(&text, "seconds", &first);
    Json_Fixed(&text, t.seconds);
    Json_Key(&text, "status", &first);
    Json_String(&text, Summary_Status(t.exitStatus));
    Json_Key(&text, "exit_status", &first);
    Json_Int(&text, t.exitStatus);
    text.append("}\n");
    std::fputs(text.c_str(), out);
  } else {
    char dropText[32];
    if (t.framesDropped < 0) std::snprintf(dropText, sizeof dropText, "unknown");
    else std::snprintf(dropText, sizeof dropText, "%" PRId64, t.framesDropped);
    std::fprintf(out, "%" PRIu64 " frames written, %s dropped, %.1f frames/s, %" PRIu64
                      " bytes, %.2f s: %s\n",
                 t.framesWritten, dropText, rate, t.bytes, t.seconds,
                 Summary_Status(t.exitStatus));
  }
  // Flushed so the summary is out before the program goes on or exits.
  std::fflush(out);
}
