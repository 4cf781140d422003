// safe_file.cpp: a file written under a temporary name in its folder and renamed only when whole.
#include "safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

int Safe_Open(SafeFile *file, const char *finalName) {
  file->stream = nullptr;
  file->finalName = finalName;
  const char *slash = std::strrchr(finalName, '/');
  const size_t folder = slash ? static_cast<size_t>(slash - finalName) + 1 : 0;
  const char *base = finalName + folder;
  // The same folder, so the rename is atomic; a leading dot keeps it out of a glob of the
  // final names while it is being written.
  const int written = std::snprintf(file->tempName, sizeof file->tempName, "%.*s.%s.XXXXXX",
                                    static_cast<int>(folder), finalName, base);
  if (written < 0 || static_cast<size_t>(written) >= sizeof file->tempName) return ENAMETOOLONG;
  const int fd = mkostemp(file->tempName, O_CLOEXEC);
  if (fd < 0) return errno;
  // mkstemp makes it 0600; an image file is for others to read as any other file would be.
  const mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, 0666 & ~mask) != 0) {
    const int error = errno;
    close(fd);
    unlink(file->tempName);
    return error;
  }
  file->stream = fdopen(fd, "wb");
  if (!file->stream) {
    const int error = errno;
    close(fd);
    unlink(file->tempName);
    return error;
  }
  return 0;
}

int Safe_Commit(SafeFile *file) {
  int error = 0;
  if (std::fflush(file->stream) != 0 || std::ferror(file->stream)) error = errno ? errno : EIO;
  if (error == 0 && fsync(fileno(file->stream)) != 0) error = errno;
  if (std::fclose(file->stream) != 0 && error == 0) error = errno;
  file->stream = nullptr;
  if (error == 0 && std::rename(file->tempName, file->finalName) != 0) error = errno;
  if (error != 0) unlink(file->tempName);
  return error;
}

void Safe_Abandon(SafeFile *file) {
  if (file->stream) std::fclose(file->stream);
  file->stream = nullptr;
  unlink(file->tempName);
}
