// library_report.h: the one error record of the run and the report of a failed library call.
#ifndef QOR_CAPTURE_LIBRARY_REPORT_H
#define QOR_CAPTURE_LIBRARY_REPORT_H

#include <cstddef>

#include "qorlib3.h"

extern ErrorData g_error;  // filled by every failing library call

// True when status is a success; otherwise prints "qor-capture: WHAT failed: CODE - MESSAGE".
bool Library_Ok(int status, const char *what);

// The record's code and message as one text ("303 - value out of range").
void Library_Message(char *text, size_t size);

#endif
