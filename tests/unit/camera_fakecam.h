// camera_fakecam.h: starts qor-fakecam for a test and stops it, each step bounded in time.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

extern char **environ;

class FakeCam {
 public:
  // Starts the helper and waits (at most timeout_ms) for its ready line.
  explicit FakeCam(const char *serial = "QOR0001", int timeout_ms = 15000) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::string s(serial);
    char *argv[] = {const_cast<char *>(QOR_FAKECAM), const_cast<char *>("--serial"), &s[0],
                    nullptr};
    if (posix_spawn(&pid_, QOR_FAKECAM, &fa, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    out_ = fds[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
    ready_ = ReadUntil("ready", timeout_ms);
  }
  ~FakeCam() { Stop(); if (out_ >= 0) close(out_); }

  bool ready() const { return ready_; }
  const std::string &output() const { return text_; }
  pid_t pid() const { return pid_; }

  // SIGTERM, then the exit status (waits at most timeout_ms; SIGKILL after that, status -1).
  int Stop(int sig = SIGTERM, int timeout_ms = 10000) {
    if (pid_ <= 0) return status_;
    kill(pid_, sig);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int st = 0;
    while (waitpid(pid_, &st, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &st, 0);
        pid_ = -1;
        return status_ = -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ReadUntil("\n", 0);
    pid_ = -1;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return status_;
  }

  // Reads the helper's output until it holds what, or the time is up.
  bool ReadUntil(const char *what, int timeout_ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
      char buf[512];
      ssize_t n;
      while ((n = read(out_, buf, sizeof buf)) > 0) text_.append(buf, size_t(n));
      if (text_.find(what) != std::string::npos) return true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      until - std::chrono::steady_clock::now()).count();
      if (left <= 0 || n == 0) return false;
      pollfd p{out_, POLLIN, 0};
      poll(&p, 1, int(left));
    }
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool ready_ = false;
  int status_ = -1;
  std::string text_;
};
