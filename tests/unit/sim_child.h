// sim_child.h: runs a test body in a child process with QORSIM_ switches set, since the
// library reads them once per process.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"

// How long a child may take before it is killed and the test fails: far above what any body
// needs, and below the test program's own time-out so that the failure names the child.
const int CHILD_TIMEOUT_MS = 30000;

// The write end of the pipe to the parent, in the child; -1 in the parent.
inline int &ChildReportFd() {
  static int fd = -1;
  return fd;
}

// Sends one whole line to the parent (a pipe write of this size is never split).
inline void ChildReport(const char *text) {
  const int fd = ChildReportFd();
  if (fd < 0) return;
  size_t length = std::strlen(text);
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

// What a failed CHILD_CHECK tells the parent: where and which condition.
inline void ChildReportCheck(const char *file, int line, const char *condition) {
  char text[512];
  std::snprintf(text, sizeof text, "check %s:%d: %s\n", file, line, condition);
  ChildReport(text);
}

// Milliseconds on the monotonic clock.
inline long long ChildNowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// Runs body in a child with the environment set and returns body's result, carried whole
// through a pipe: 0 when every check held, otherwise the line of the first failed check (which
// is also reported as a test failure with its condition). A body that calls exit() gives its
// exit code. A child killed by a signal gives 1000 + the signal; one that outlives timeoutMs
// is killed and gives -1; either is reported as a failure too.
inline int InChild(const std::vector<std::pair<const char *, std::string>> &env,
                   const std::function<int()> &body, int timeoutMs = CHILD_TIMEOUT_MS) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return -1;
  }
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    close(fds[0]);
    ChildReportFd() = fds[1];
    for (const auto &e : env) setenv(e.first, e.second.c_str(), 1);
    const int result = body();
    char text[64];
    std::snprintf(text, sizeof text, "result %d\n", result);
    ChildReport(text);
    std::_Exit(result == 0 ? 0 : 1);
  }
  close(fds[1]);

  // Everything the child reports, until it closes the pipe (by ending) or the time is up.
  std::string reported;
  const long long deadline = ChildNowMs() + timeoutMs;
  bool timedOut = false;
  for (;;) {
    const long long left = deadline - ChildNowMs();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p = {fds[0], POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;  // the deadline is checked at the top
    char buffer[512];
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reported.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (timedOut) kill(pid, SIGKILL);

  // The pipe closed when the child ended (or it was killed just now): its status comes at once;
  // a child that shared the pipe with a process of its own still gets the deadline's rest.
  int status = 0;
  pid_t waited = 0;
  while ((waited = waitpid(pid, &status, WNOHANG)) == 0) {
    if (ChildNowMs() > deadline + 5000) {
      kill(pid, SIGKILL);
      waited = waitpid(pid, &status, 0);
      timedOut = true;
      break;
    }
    pollfd none = {-1, 0, 0};
    poll(&none, 0, 5);
  }
  if (timedOut) {
    ADD_FAILURE() << "the child did not end within " << timeoutMs << " ms; it reported:\n"
                  << reported;
    return -1;
  }

  for (size_t at = 0; (at = reported.find("check ", at)) != std::string::npos; ++at) {
    if (at == 0 || reported[at - 1] == '\n') {
      ADD_FAILURE() << "in the child: "
                    << reported.substr(at + 6, reported.find('\n', at) - at - 6);
      break;
    }
  }
  const size_t result = reported.rfind("result ");
  if (result != std::string::npos && (result == 0 || reported[result - 1] == '\n')) {
    return std::atoi(reported.c_str() + result + 7);
  }
  // A body may end the process itself (exit() to run the library's exit handlers): then its
  // exit code is the result.
  if (waited == pid && WIFEXITED(status)) return WEXITSTATUS(status);
  ADD_FAILURE() << "the child ended without a result; it reported:\n" << reported;
  return waited == pid && WIFSIGNALED(status) ? 1000 + WTERMSIG(status) : -1;
}

#define CHILD_CHECK(cond)                                 \
  do {                                                    \
    if (!(cond)) {                                        \
      ChildReportCheck(__FILE__, __LINE__, #cond);        \
      return __LINE__;                                    \
    }                                                     \
  } while (0)

// A file in a folder of the test program's own, removed when the program ends; call it before
// forking, so that the folder belongs to the parent.
inline std::string TempPath(const char *name) {
  static const ScratchFolder scratch;
  return scratch.Path(name);
}

inline std::string ReadFile(const std::string &path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
