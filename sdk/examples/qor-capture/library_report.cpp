// library_report.cpp: the one error record of the run and the report of a failed library call.
#include "library_report.h"

#include <cstdio>

ErrorData g_error;

void Library_Message(char *text, size_t size) {
  if (size == 0) return;
  const int written = QorVoz3ErrorSPrintf(text, static_cast<uint32_t>(size), "%c - %m", &g_error,
                                          QorVoz3ListGetStdList(QORLIB3_STDLIST_ERROR));
  // A library that cannot print its own record still gives the code.
  if (written < 0) std::snprintf(text, size, "%d - (no message)", g_error.code);
}

bool Library_Ok(int status, const char *what) {
  if (status <= 0) return true;
  char message[512];
  Library_Message(message, sizeof message);
  std::fprintf(stderr, "qor-capture: %s failed: %s\n", what, message);
  return false;
}
