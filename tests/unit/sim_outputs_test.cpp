// sim_outputs_test.cpp: the trace and statistics files: a FIFO or a socket is refused with one
// warning instead of stopping the program; several processes share one trace line by line.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "qorlib3.h"
#include "sim_child.h"

namespace {

// Starts body in a child with env set and its standard error in errPath; returns its pid.
pid_t Spawn(const std::vector<std::pair<const char *, std::string>> &env, const std::string &errPath,
            const std::function<int()> &body) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    for (const auto &e : env) setenv(e.first, e.second.c_str(), 1);
    int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) dup2(fd, 2);
    std::_Exit(body());
  }
  return pid;
}

// The child's exit code, or -1 when it had not ended within the time (it is then killed).
int Finish(pid_t pid, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(10000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

int SomeCalls() {
  ErrorData e{};
  QorHandle sys = 0;
  CHILD_CHECK(QorVoz3Init(&e) == 0);
  CHILD_CHECK(QorVoz3SystemCreate(1, &sys, &e) == 0);
  CHILD_CHECK(QorVoz3SystemInit(sys, &e) == 0);
  CHILD_CHECK(QorVoz3Exit(&e) == 0);
  return 0;
}

// The call number of a whole "ListGetString(n, 11) -> result" line; -1 for the opening
// ListGetStdList line; -2 for anything else (a line cut or mixed with another).
int CallOf(const std::string &line) {
  if (line == "ListGetStdList(10) -> 11") return -1;
  const std::string head = "ListGetString(";
  if (line.compare(0, head.size(), head) != 0) return -2;
  size_t at = head.size(), digits = at;
  while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
  if (digits == at) return -2;
  const std::string tail = line.substr(digits);
  const std::string mid = ", 11) -> ";
  if (tail.compare(0, mid.size(), mid) != 0) return -2;
  const std::string result = tail.substr(mid.size());
  bool quoted = result.size() >= 2 && result.front() == '"' && result.back() == '"' &&
                result.find('"', 1) == result.size() - 1;
  if (result != "null" && !quoted) return -2;
  return std::stoi(line.substr(at, digits - at));
}

size_t Count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SimOutputs, FifosAndSocketsAreRefusedWithOneWarning) {
  std::string fifo = TempPath("out_fifo"), socketPath = TempPath("out_socket");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // nobody reads it: an open for writing would wait
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  const struct {
    const char *variable;
    std::string path;
    bool refused;
  } cases[] = {
      {"QORSIM_TRACE", fifo, true},       {"QORSIM_STATS", fifo, true},
      {"QORSIM_TRACE", socketPath, true}, {"QORSIM_STATS", socketPath, true},
      {"QORSIM_TRACE", "/dev/null", false}, {"QORSIM_STATS", "/dev/null", false},
  };
  std::string errPath = TempPath("out_stderr");
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.variable) + " " + c.path);
    pid_t pid = Spawn({{c.variable, c.path}}, errPath, SomeCalls);
    EXPECT_EQ(Finish(pid, 30), 0);
    std::string err = ReadFile(errPath);
    if (c.refused) {
      EXPECT_EQ(Count(err, "\n"), 1u) << err;
      EXPECT_EQ(Count(err, c.path + " is a FIFO or a socket: not written"), 1u) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
  close(listener);
}

TEST(SimOutputs, ProcessesSharingOneTraceWriteWholeLines) {
  constexpr int kChildren = 4, kCalls = 300;
  std::string trace = TempPath("shared_trace"), errPath = TempPath("shared_stderr");
  // Every child opens the trace (the file starts empty then) before any of them writes more.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> pids;
  for (int child = 0; child < kChildren; ++child)
    pids.push_back(Spawn({{"QORSIM_TRACE", trace}}, errPath, [&, child] {
      close(go[1]);
      QorHandle list = QorVoz3ListGetStdList(QORLIB3_STDLIST_SYSTEM);
      CHILD_CHECK(list != 0);
      char byte = 1, sink;
      CHILD_CHECK(write(ready[1], &byte, 1) == 1);
      CHILD_CHECK(read(go[0], &sink, 1) == 0);  // the parent closes: go
      for (int i = 0; i < kCalls; ++i) QorVoz3ListGetString(child * 1000 + i, list);
      return 0;
    }));
  close(go[0]);
  char byte;
  for (int i = 0; i < kChildren; ++i) ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(go[1]);
  for (pid_t pid : pids) EXPECT_EQ(Finish(pid, 60), 0);
  close(ready[0]);
  close(ready[1]);

  std::istringstream lines(ReadFile(trace));
  std::map<int, int> seen;
  std::string line;
  while (std::getline(lines, line)) {
    int call = CallOf(line);
    ASSERT_NE(call, -2) << "a broken line: " << line;
    if (call >= 0) ++seen[call];
  }
  for (int child = 0; child < kChildren; ++child)
    for (int i = 0; i < kCalls; ++i)
      ASSERT_EQ(seen[child * 1000 + i], 1) << "call " << child * 1000 + i;
}

}  // namespace
