// file_replace.cpp: one file written whole beside its name and renamed over it, or not at all.
#include "file_replace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t Current_Umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Unlinks the temporary file and keeps errno as it was, which says why it is removed.
void Remove_Temp(FileReplace *file) {
  const int saved = errno;
  unlink(file->temp);
  errno = saved;
}

}  // namespace

int File_Replace_Begin(const char *path, FileReplace *file) {
  std::memset(file, 0, sizeof *file);
  const size_t length = std::strlen(path);
  static const char SUFFIX[] = ".XXXXXX";
  if (length == 0) return ENOENT;
  if (length + sizeof SUFFIX > sizeof file->temp) return ENAMETOOLONG;

  // A final symbolic link is refused rather than written through (it may point anywhere the
  // operator did not mean), and a pipe without a reader makes open fail at once instead of
  // waiting for one. What the name is gets judged on the descriptor, never on a second lookup.
  mode_t mode;
  const int fd = open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) return errno;
    mode = 0666 & ~Current_Umask();   // what creating the name would have given it
  } else {
    struct stat info;
    const int status = fstat(fd, &info);
    const int error = errno;
    close(fd);
    if (status != 0) return error;
    if (!S_ISREG(info.st_mode)) return FILE_NOT_REGULAR;
    mode = info.st_mode & 0777;   // the replaced file keeps its permissions
  }

  std::memcpy(file->path, path, length + 1);
  std::memcpy(file->temp, path, length);
  std::memcpy(file->temp + length, SUFFIX, sizeof SUFFIX);
  const int temp = mkostemp(file->temp, O_CLOEXEC);
  if (temp < 0) return errno;
  // Not tested: a mode that cannot be set leaves the file owner-only, which loses nothing.
  fchmod(temp, mode);
  file->stream = fdopen(temp, "wb");
  if (!file->stream) {
    const int error = errno;
    close(temp);
    Remove_Temp(file);
    return error;
  }
  // Past a file-size limit a write would kill the program; ignored, it fails with EFBIG and the
  // save is reported like any other that did not fit.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &file->fileSizeSignal);
  return 0;
}

int File_Replace_End(FileReplace *file, int error) {
  if (!file->stream) return error ? error : EBADF;
  int result = error;
  if (!result && std::fflush(file->stream) != 0) result = errno;
  if (!result && fsync(fileno(file->stream)) != 0) result = errno;
  if (std::fclose(file->stream) != 0 && !result) result = errno;
  file->stream = nullptr;
  // rename replaces the name itself, whatever it has become since Begin looked at it.
  if (!result && rename(file->temp, file->path) != 0) result = errno;
  if (result) Remove_Temp(file);
  sigaction(SIGXFSZ, &file->fileSizeSignal, nullptr);
  return result;
}

const char *File_Replace_Reason(int result) {
  if (result == FILE_NOT_REGULAR) return "not a regular file";
  return std::strerror(result);
}
