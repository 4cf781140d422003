// safe_file.h: a file written under a temporary name in its folder and renamed only when whole.
#ifndef QOR_CAPTURE_SAFE_FILE_H
#define QOR_CAPTURE_SAFE_FILE_H

#include <cstdio>

#include "name_pattern.h"

struct SafeFile {
  FILE *stream;
  char tempName[NAME_SIZE];
  const char *finalName;
};

// Creates "FOLDER/.NAME.XXXXXX" beside the final name; 0 or the error number.
int Safe_Open(SafeFile *file, const char *finalName);
// Flushes, syncs and closes the stream, then renames it to the final name; on any failure the
// temporary file is removed. 0 or the error number.
int Safe_Commit(SafeFile *file);
// Closes and removes the temporary file.
void Safe_Abandon(SafeFile *file);

#endif
