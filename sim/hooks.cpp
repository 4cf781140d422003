// hooks.cpp: reads the QORSIM_ switches once, writes the call trace and the statistics file.
#include "hooks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "call.h"
#include "system.h"

namespace sim {

int g_hooks = 1;
Stats g_stats;

namespace {
bool g_loaded = false;
int g_trace = -1;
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

// A FIFO or a socket would stop the program until someone reads it: such paths are refused.
bool is_stream(mode_t mode) { return S_ISFIFO(mode) || S_ISSOCK(mode); }

void warn_stream(bool *warned, const char *what, const std::string &path) {
  if (*warned) return;
  *warned = true;
  std::fprintf(stderr, "qorlib3: the %s file %s is a FIFO or a socket: not written\n", what,
               path.c_str());
}

// Opens path for writing without ever blocking. Regular files start empty; terminals,
// /dev/null and other devices are written as they are. -1 (warned once) otherwise.
int open_output(const char *what, const std::string &path, bool *warned) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  0666);
  struct stat st;
  if (fd < 0) {
    const int error = errno;
    // A FIFO without a reader or a socket fails the open itself (ENXIO).
    if (::stat(path.c_str(), &st) == 0 && is_stream(st.st_mode)) {
      warn_stream(warned, what, path);
    } else {
      warn_once(warned, what, path, error);
    }
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    warn_once(warned, what, path, errno);
    ::close(fd);
    return -1;
  }
  if (is_stream(st.st_mode)) {
    warn_stream(warned, what, path);
    ::close(fd);
    return -1;
  }
  if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    warn_once(warned, what, path, errno);
    ::close(fd);
    return -1;
  }
  // Writes may wait on a terminal like any program's output; only the open had to be quick.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// One write for the whole text, so that with O_APPEND lines of several processes never mix;
// the loop only continues after a signal or a short write on a full device.
bool write_all(int fd, const char *data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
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
  faults_load(std::getenv("QORSIM_FAULTS"));
  const char *tracePath = std::getenv("QORSIM_TRACE");
  if (tracePath && *tracePath) {
    g_tracePath = tracePath;
    g_trace = open_output("trace", g_tracePath, &g_traceWarned);
  }
  const char *statsPath = std::getenv("QORSIM_STATS");
  if (statsPath && *statsPath) {
    g_statsPath = statsPath;
    std::atexit(stats_at_exit);
  }
  g_hooks = (faults_active() || g_trace >= 0) ? 1 : 0;
}

bool trace_on() { return g_trace >= 0; }

void trace_write(const std::string &line) {
  const int callerErrno = errno;  // the traced call's caller may still look at it
  std::string whole = line + '\n';
  if (!write_all(g_trace, whole.data(), whole.size()))
    warn_once(&g_traceWarned, "trace", g_tracePath, errno);
  errno = callerErrno;
}

void trace_text(std::string &out, const char *text, size_t readable) {
  if (!text) {
    out += "null";
    return;
  }
  // Long texts (a whole device tree) are cut so that a trace line stays readable.
  const size_t kMax = 256;
  out += '"';
  size_t i = 0;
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
  if (i == readable || text[i]) out += "...";
}

uint64_t fnv1a64(const uint8_t *data, uint64_t size, uint64_t hash) {
  for (uint64_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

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
  int fd = open_output("statistics", g_statsPath, &g_statsWarned);
  if (fd < 0) return;
  std::string text = stats_json(systems_stats());
  const bool put = write_all(fd, text.data(), text.size());
  const int putError = errno;
  // close reports what a network file system kept back until now.
  if (::close(fd) != 0 || !put) {
    warn_once(&g_statsWarned, "statistics", g_statsPath, put ? errno : putError);
    return;
  }
  g_statsWritten = true;
}

}  // namespace sim
