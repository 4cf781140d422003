// hooks.cpp: reads the QORSIM_ switches once, writes the call trace and the statistics file.
#include "hooks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "call.h"
#include "system.h"

namespace sim {

// Starts at 1 so every call takes the slow path until hooks_load has read the switches and can
// clear it.
int g_hooks = 1;
Stats g_stats;

namespace {
// Guards hooks_load so the environment is read and the trace file is opened only once per process.
bool g_loaded = false;
FILE *g_trace = nullptr;
std::string g_tracePath;
bool g_traceWarned = false;
std::string g_statsPath;
bool g_statsWritten = false;
bool g_statsWarned = false;

// Once per file: a lost trace or statistics file is worth one line, not one per call.
void warn_once(bool *warned, const char *what, const std::string &path, int error) {
  if (*warned) return;
  *warned = true;
  std::fprintf(stderr, "qorlib3: cannot write the %s file %s: %s\n", what, path.c_str(),
               std::strerror(error));
}

void stats_at_exit() {
  // Exit came and nothing changed since: the file already holds the final figures.
  if (g_statsWritten && !g_initialised) return;
  stats_write();
}
}  // namespace

void hooks_load() {
  if (g_loaded) return;
  g_loaded = true;
  // Faults are loaded even when no trace or statistics are set. A malformed text is not reported
  // here; Init fails later with faults_error.
  faults_load(std::getenv("QORSIM_FAULTS"));
  const char *tracePath = std::getenv("QORSIM_TRACE");
  if (tracePath && *tracePath) {
    g_tracePath = tracePath;
    // Opened with "w", so each run truncates any trace already at that path.
    g_trace = std::fopen(tracePath, "w");
    if (!g_trace) warn_once(&g_traceWarned, "trace", g_tracePath, errno);
  }
  const char *statsPath = std::getenv("QORSIM_STATS");
  if (statsPath && *statsPath) {
    g_statsPath = statsPath;
    // The exit hook is registered only when a statistics path is set.
    std::atexit(stats_at_exit);
  }
  // Statistics alone keep g_hooks at 0, because the g_stats counters are also updated on the fast
  // transfer path. Only faults or an open trace need the gate.
  g_hooks = (faults_active() || g_trace) ? 1 : 0;
}

bool trace_on() { return g_trace != nullptr; }

void trace_write(const std::string &line) {
  // errno is zeroed so that a stdio failure which sets no errno is reported as EIO rather than a
  // stale code. The caller's value is restored in every case.
  const int callerErrno = errno;  // the traced call's caller may still look at it
  errno = 0;
  if (std::fputs(line.c_str(), g_trace) == EOF || std::fputc('\n', g_trace) == EOF ||
      std::fflush(g_trace) == EOF)
    warn_once(&g_traceWarned, "trace", g_tracePath, errno ? errno : EIO);
  errno = callerErrno;
}

// readable bounds how many bytes may be read, so the text needs no terminating zero within that
// many bytes.
void trace_text(std::string &out, const char *text, size_t readable) {
  if (!text) {
    out += "null";
    return;
  }
  // Long texts (a whole device tree) are cut so that a trace line stays readable.
  const size_t kMax = 256;
  out += '"';
  size_t i = 0;
  // Stops at readable bytes, at 256 characters, or at the terminator, whichever comes first.
  for (; i < readable && i < kMax && text[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  // The ellipsis marks a cut. For example, with readable 1000 and a 300-character text, the loop
  // stops at 256 and text[256] is non-zero, so 256 characters plus "..." are written.
  if (i == readable || text[i]) out += "...";
}

// Each byte is XORed in, then the hash is multiplied by the 64-bit FNV prime. Passing a previous
// result as hash continues the hash over more data.
uint64_t fnv1a64(const uint8_t *data, uint64_t size, uint64_t hash) {
  for (uint64_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// The fixed counters fill the 384-byte buffer first, then the buffer is reused for each upload
// entry. Each entry gives its byte count and its hash as 16 hex digits, with a comma before every
// entry but the first.
std::string stats_json(const Stats &stats) {
  char buf[384];
  std::snprintf(buf, sizeof buf,
                "{\"frames_delivered\": %llu, \"frames_dropped\": %llu, \"blocks_begun\": %llu, "
                "\"blocks_ended\": %llu, \"bytes_transferred\": %llu, \"frames_made\": %llu, "
                "\"frames_waiting\": %llu, \"uploads\": [",
                static_cast<unsigned long long>(stats.framesDelivered),
                static_cast<unsigned long long>(stats.framesDropped),
                static_cast<unsigned long long>(stats.blocksBegun),
                static_cast<unsigned long long>(stats.blocksEnded),
                static_cast<unsigned long long>(stats.bytesTransferred),
                static_cast<unsigned long long>(stats.framesMade),
                static_cast<unsigned long long>(stats.framesWaiting));
  std::string out = buf;
  for (size_t i = 0; i < stats.uploads.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s{\"bytes\": %llu, \"fnv1a64\": \"%016llx\"}",
                  i ? ", " : "", static_cast<unsigned long long>(stats.uploads[i].bytes),
                  static_cast<unsigned long long>(stats.uploads[i].fnv1a64));
    out += buf;
  }
  out += "]}\n";
  return out;
}

void stats_write() {
  if (g_statsPath.empty()) return;
  FILE *f = std::fopen(g_statsPath.c_str(), "w");
  if (!f) {
    warn_once(&g_statsWarned, "statistics", g_statsPath, errno);
    return;
  }
  // The figures come from systems_stats, not from g_stats directly.
  std::string text = stats_json(systems_stats());
  errno = 0;
  const bool put = std::fputs(text.c_str(), f) != EOF;
  // Saved before fclose can overwrite errno, so a failed fputs reports its own error.
  const int putError = errno;
  // fclose flushes: a full device shows here.
  if (std::fclose(f) != 0 || !put) {
    // When fputs succeeded, the fclose error is reported instead, or EIO if fclose set no errno.
    warn_once(&g_statsWarned, "statistics", g_statsPath, put ? (errno ? errno : EIO) : putError);
    return;
  }
  // Only a file that was fully written and closed sets the flag stats_at_exit checks to skip a
  // repeat write.
  g_statsWritten = true;
}

}  // namespace sim
