// sim_source_stuck_test.cpp: a source stuck in open() or read() costs Init, Destroy and Exit a
// bounded wait: a FIFO without a writer, and one whose writer never writes.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "sim_source_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The other end of the FIFO. Should the library hang, the end lets go after kGiveUp, so the
// test fails on its time checks instead of hanging.
class FifoEnd {
 public:
  static constexpr auto kGiveUp = std::chrono::seconds(40);

  // writer: opens the FIFO for writing (once the reader comes) and holds it open, writing
  // nothing, until Release. Otherwise stays away until Release; then writers come and go until
  // the end is destroyed, which frees a reader waiting in open() (filesrc may open twice).
  FifoEnd(const std::string &path, bool writer)
      : thread_([=] {
          int fd = writer ? ::open(path.c_str(), O_WRONLY) : -1;
          std::unique_lock<std::mutex> guard(lock_);
          done_.wait_for(guard, kGiveUp, [this] { return released_; });
          if (fd >= 0) ::close(fd);
          while (!writer && !ended_) {
            int nudge = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (nudge >= 0) ::close(nudge);
            done_.wait_for(guard, std::chrono::milliseconds(50), [this] { return ended_; });
          }
        }) {}
  ~FifoEnd() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      released_ = ended_ = true;
      done_.notify_all();
    }
    thread_.join();
  }
  void Release() {
    std::lock_guard<std::mutex> guard(lock_);
    released_ = true;
    done_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable done_;
  bool released_ = false, ended_ = false;
  std::thread thread_;
};

class SimSourceStuck : public SimSourceTest {
 protected:
  std::string Fifo() {
    std::string path = dir + "/fifo";
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  // Until the thread count is back to n (a left-behind thread ends once its source lets go).
  bool ThreadsBackTo(int n) {
    Clock::time_point t0 = Clock::now();
    while (Threads() > n && SecondsSince(t0) < 20) usleep(10000);
    return Threads() <= n;
  }
};

TEST_F(SimSourceStuck, InitGivesUpOnAFifoWithoutAWriterAndDestroyFreesIt) {
  std::string fifo = Fifo();
  Source("filesrc location=" + fifo + " ! decodebin");
  FifoEnd end(fifo, false);
  QorHandle sys = Created();
  Clock::time_point t0 = Clock::now();
  EXPECT_EQ(QorVoz3SystemInit(sys, &err), QORLIB3_ERR_GENERIC);
  double took = SecondsSince(t0);
  EXPECT_GE(took, 9.0);  // the documented 10 s, not less
  EXPECT_LT(took, 14.0);
  // The message says what it waited for.
  EXPECT_NE(std::strstr(err.message, "within 10 s"), nullptr) << err.message;
  EXPECT_NE(std::strstr(err.message, "filesrc"), nullptr) << err.message;
  EXPECT_NE(std::strstr(err.message, fifo.c_str()), nullptr) << err.message;
  // The reader waiting in open() is let go: all is freed, nothing left behind.
  t0 = Clock::now();
  EXPECT_EQ(QorVoz3SystemDestroy(sys, &err), 0) << err.message;
  EXPECT_LT(SecondsSince(t0), 6.0);
}

TEST_F(SimSourceStuck, DestroyAndExitEndWhileTheSourceIsStuckInARead) {
  // GStreamer's own threads start with the first pipeline: counted before the baseline.
  Source("videotestsrc num-buffers=1");
  QorHandle warm = MakeSystem(kSourceSystem);
  ASSERT_EQ(QorVoz3SystemDestroy(warm, &err), 0);
  const int before = Threads();
  for (bool exit : {false, true}) {
    SCOPED_TRACE(exit ? "Exit" : "SystemDestroy");
    std::string fifo = dir + (exit ? "/fifo_exit" : "/fifo_destroy");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Source("filesrc location=" + fifo + " ! decodebin");
    {
      FifoEnd writer(fifo, true);  // open, silent: the source waits in read()
      QorHandle sys = Created();
      EXPECT_EQ(QorVoz3SystemInit(sys, &err), QORLIB3_ERR_GENERIC);
      EXPECT_NE(std::strstr(err.message, "no frame from the source within 10 s"), nullptr)
          << err.message;
      Clock::time_point t0 = Clock::now();
      int rc = exit ? QorVoz3Exit(&err) : QorVoz3SystemDestroy(sys, &err);
      EXPECT_LT(SecondsSince(t0), 8.0);
      // Done, and the record says a thread was left behind with its pipeline.
      EXPECT_EQ(rc, QORLIB3_ERR_GENERIC);
      EXPECT_NE(std::strstr(err.message, "left to end on its own"), nullptr) << err.message;
      EXPECT_EQ(QorVoz3SystemInit(sys, &err), exit ? QORLIB3_ERR_NOT_INITIALISED
                                                   : QORLIB3_ERR_BAD_HANDLE);
      if (exit) {
        ASSERT_EQ(QorVoz3Init(&err), 0);
      }
      writer.Release();  // end of file for the reader: the left-behind thread finishes
    }
    EXPECT_TRUE(ThreadsBackTo(before));
  }
}

}  // namespace
