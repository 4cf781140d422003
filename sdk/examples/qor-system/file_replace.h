// file_replace.h: a file the operator named, written whole through a temporary file or not at all.
#ifndef QOR_SYSTEM_FILE_REPLACE_H
#define QOR_SYSTEM_FILE_REPLACE_H

#include <climits>
#include <csignal>
#include <cstdio>

// A result of File_Replace_Begin: the name is there but is no regular file (a pipe, a device,
// a folder); everything else it refuses is said by an errno value.
constexpr int FILE_NOT_REGULAR = -1;

struct FileReplace {
  FILE *stream;                     // the temporary file, open for writing; null when none
  char path[PATH_MAX];              // the name chosen
  char temp[PATH_MAX];              // the temporary file beside it
  struct sigaction fileSizeSignal;  // SIGXFSZ as it was before Begin
};

// Looks at the name without following a final symbolic link and without waiting on a pipe:
// a new name or a regular file is accepted (the file itself is not touched yet), anything else
// refused. Then opens a temporary file in the same folder, with the mode the file would get.
// 0, FILE_NOT_REGULAR or an errno value; on a refusal nothing is open and nothing was made.
int File_Replace_Begin(const char *path, FileReplace *file);
// Ends the write begun. With error 0 the temporary file is flushed, synced and renamed over the
// name; with an error, or when one of those steps fails, it is removed and the name keeps what
// it held. Returns error, or else the first step's failure (an errno value), or 0.
int File_Replace_End(FileReplace *file, int error);
// Why a result failed, for the operator: the system's text for an errno value.
const char *File_Replace_Reason(int result);

#endif
