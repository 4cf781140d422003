// bmp_save_test.cpp: saving to a name that is not a plain new or regular file, or that the
// bytes do not fit: refused or failed with the system's reason, nothing lost, nothing left.
#include "bmp_export.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

#include "bmp_fixture.h"
#include "file_replace.h"

namespace {

using Bitmap = std::unique_ptr<BITMAP, void (*)(BITMAP *)>;

// 200 x 200 grey: a 41,078-byte file.
constexpr int SIDE = 200;
constexpr size_t FILE_SIZE = 54 + 1024 + SIDE * SIDE;
// Nobody's ids, for the checks that the folder's permissions must decide (root passes them).
constexpr uid_t NOBODY = 65534;

Bitmap Frame() {
  Bitmap b(create_bitmap_ex(8, SIDE, SIDE), destroy_bitmap);
  for (int y = 0; y < SIDE; y++)
    for (int x = 0; x < SIDE; x++) putpixel(b.get(), x, y, (x + 3 * y) & 255);
  return b;
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; i++) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

std::set<std::string> Names(const std::string &folder) {
  std::set<std::string> names;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

// Runs body in a child that ends within 20 s (a save that blocks is killed by the alarm) and
// gives its result: body's value, or 1000 + the signal that ended it.
int In_Child(const std::function<int()> &body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(20);
    std::_Exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// A result as a child's exit code carries it.
int Exit_Code(int result) { return result == FILE_NOT_REGULAR ? 255 : result; }

class BmpSave : public BmpTest {
 protected:
  std::string Folder() const { return Scratch(""); }

  int Save(const std::string &path) {
    Bitmap b = Frame();
    RGB palette[256];
    Bmp_Fill_Export_Palette(palette);
    return Bmp_Write(path.c_str(), b.get(), palette);
  }

  // The same save in a child: one that must not block, or needs a limit or other ids.
  int Save_In_Child(const std::string &path, const std::function<bool()> &setUp = nullptr) {
    return In_Child([&] {
      if (setUp && !setUp()) return 254;
      return Exit_Code(Save(path));
    });
  }

  std::vector<uint8_t> Good_Bytes() {
    const std::string path = Scratch("reference.bmp");
    EXPECT_EQ(Save(path), 0);
    std::vector<uint8_t> bytes = Read(path);
    std::remove(path.c_str());
    return bytes;
  }
};

TEST_F(BmpSave, NamesThatAreNoPlainFileAreRefusedAndLeftAlone) {
  const std::string folder = Folder();
  Write(Scratch("target.txt"), {'k', 'e', 'e', 'p'});
  ASSERT_EQ(symlink("target.txt", Scratch("link.bmp").c_str()), 0);
  ASSERT_EQ(symlink("nowhere.bmp", Scratch("dangling.bmp").c_str()), 0);
  ASSERT_EQ(mkfifo(Scratch("pipe.bmp").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(Scratch("read_pipe.bmp").c_str(), 0644), 0);
  ASSERT_EQ(mkdir(Scratch("folder.bmp").c_str(), 0755), 0);
  // A reader on the pipe: opening it for writing then succeeds, and its type refuses it.
  const int reader = open(Scratch("read_pipe.bmp").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::set<std::string> before = Names(folder);

  struct Case {
    const char *name;
    int result;
  } cases[] = {
      {"no_such_folder/a.bmp", ENOENT},
      {"link.bmp", ELOOP},             // not written through: target.txt keeps its bytes
      {"dangling.bmp", ELOOP},         // nor is the file it names made
      {"pipe.bmp", ENXIO},             // no reader: refused at once, not waited on
      {"read_pipe.bmp", FILE_NOT_REGULAR},
      {"folder.bmp", EISDIR},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Save_In_Child(Scratch(c.name)), Exit_Code(c.result));
    EXPECT_EQ(Names(folder), before);
  }
  char unread[8];
  EXPECT_LE(read(reader, unread, sizeof unread), 0);   // no byte reached the pipe
  close(reader);
  EXPECT_EQ(Read(Scratch("target.txt")), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  struct stat info;
  ASSERT_EQ(lstat(Scratch("link.bmp").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));

  EXPECT_STREQ(File_Replace_Reason(FILE_NOT_REGULAR), "not a regular file");
  EXPECT_STREQ(File_Replace_Reason(ELOOP), std::strerror(ELOOP));
}

// Bytes that do not fit (here past a file-size limit, as on a full device) fail the save with
// the system's reason; the file the name held keeps every byte and no temporary file is left.
// The viewer does not die of SIGXFSZ: the save ignores it while it writes, then puts it back.
TEST_F(BmpSave, BytesThatDoNotFitLeaveTheOldFileWhole) {
  const std::string folder = Folder();
  const std::vector<uint8_t> old = Pattern(10000, 3);
  Write(Scratch("a.bmp"), old);
  const std::set<std::string> before = Names(folder);
  for (const char *name : {"a.bmp", "new.bmp"}) {
    SCOPED_TRACE(name);
    const int result = In_Child([&] {
      rlimit limit{8192, 8192};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 254;
      const int saved = Save(Scratch(name));
      struct sigaction now {};
      sigaction(SIGXFSZ, nullptr, &now);
      return now.sa_handler == SIG_DFL ? Exit_Code(saved) : 253;
    });
    EXPECT_EQ(result, EFBIG);
    EXPECT_EQ(Read(Scratch("a.bmp")), old);
    EXPECT_EQ(Names(folder), before);
  }
}

// The same on a real full device, a 64 kB tmpfs holding the old file, where the machine lets a
// test mount one (root, in a mount namespace of the child's own).
TEST_F(BmpSave, FullDeviceLeavesTheOldFileWhole) {
  const std::string small = Scratch("small");
  ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
  enum { MOUNTED_NOT = 200, OLD_CHANGED, LEFT_OVER };
  const int result = In_Child([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
      return static_cast<int>(MOUNTED_NOT);
    const std::vector<uint8_t> old = Pattern(30000, 5);
    Write(small + "/a.bmp", old);
    const int saved = Save(small + "/a.bmp");
    if (Read(small + "/a.bmp") != old) return static_cast<int>(OLD_CHANGED);
    if (Names(small) != std::set<std::string>{"a.bmp"}) return static_cast<int>(LEFT_OVER);
    return Exit_Code(saved);
  });
  if (result == MOUNTED_NOT) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(result, ENOSPC);
}

// A folder the program may not write to: as root the permissions would not stop it, so the
// save runs as nobody there.
TEST_F(BmpSave, ReadOnlyFolderRefusesAndKeepsItsFile) {
  const std::string folder = Scratch("ro");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::vector<uint8_t> old = Pattern(5000, 9);
  Write(folder + "/old.bmp", old);
  ASSERT_EQ(chmod((folder + "/old.bmp").c_str(), 0666), 0);   // the file itself is writable
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
  const bool root = geteuid() == 0;
  auto unprivileged = [&] {
    return !root || (setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0);
  };
  for (const char *name : {"old.bmp", "new.bmp"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Save_In_Child(folder + "/" + name, unprivileged), EACCES);
    EXPECT_EQ(Read(folder + "/old.bmp"), old);
    EXPECT_EQ(Names(folder), std::set<std::string>{"old.bmp"});
  }
  chmod(folder.c_str(), 0755);   // so that the scratch folder can be removed
}

// A regular file is replaced whole and keeps its permissions; a new name gets what creating it
// gives; either way the bytes are the writer's and nothing else is left in the folder.
TEST_F(BmpSave, RegularFileIsReplacedWholeAndANewNameMade) {
  const std::vector<uint8_t> good = Good_Bytes();
  ASSERT_EQ(good.size(), FILE_SIZE);
  const std::string existing = Scratch("a.bmp");
  Write(existing, Pattern(FILE_SIZE + 5000, 1));   // longer: its tail must not survive
  ASSERT_EQ(chmod(existing.c_str(), 0640), 0);
  EXPECT_EQ(Save(existing), 0);
  EXPECT_EQ(Read(existing), good);
  struct stat info;
  ASSERT_EQ(stat(existing.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  const mode_t mask = umask(022);
  EXPECT_EQ(Save(Scratch("b.bmp")), 0);
  umask(mask);
  EXPECT_EQ(Read(Scratch("b.bmp")), good);
  ASSERT_EQ(stat(Scratch("b.bmp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(Names(Folder()), (std::set<std::string>{"a.bmp", "b.bmp"}));
}

}  // namespace
