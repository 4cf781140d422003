// capture_args.h: qor-capture's command line, read into one record, and its exit statuses.
#ifndef QOR_CAPTURE_CAPTURE_ARGS_H
#define QOR_CAPTURE_CAPTURE_ARGS_H

#include <cstdint>

enum ExitStatus : int {
  EXIT_OK = 0,
  EXIT_LIBRARY = 1,    // a library call failed or refused a value
  EXIT_USAGE = 2,      // the command line cannot be done as written
  EXIT_FILE = 3,       // a file or standard output could not be written
  EXIT_TIMEOUT = 4,    // no frame came within --timeout
  EXIT_SIGNAL_BASE = 128,  // stopped by a signal: 128 + its number, after the summary
};

enum CaptureAction : uint32_t {
  ACTION_NONE = 0,      // only the settings
  ACTION_HELP = 1,
  ACTION_LIST = 2,
  ACTION_CONTROLS = 3,
  ACTION_CAPTURE = 4,
  ACTION_VERSION = 5,
};

constexpr int MAX_SETTINGS = 64;
constexpr uint32_t DEFAULT_TIMEOUT_MS = 5000;

struct CaptureArgs {
  CaptureAction action;
  bool json;
  bool y4m;
  bool hasSystem;
  uint32_t systemId;
  uint32_t frames;       // 0: until stopped
  uint32_t every;        // keep one frame in every
  uint32_t timeoutMs;
  const char *output;    // pattern, or "-" for standard output
  const char *settings[MAX_SETTINGS];  // the "-Name=value" arguments, in order
  int settingCount;
};

// Reads argv into args. On false, message holds why (for a usage error).
bool Capture_Args_Parse(int argc, const char *const *argv, CaptureArgs *args, char *message,
                        unsigned messageSize);

// The help text (also the source of the man page).
void Capture_Usage_Print();

#endif
