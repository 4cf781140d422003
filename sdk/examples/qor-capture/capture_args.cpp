// capture_args.cpp: qor-capture's command line, read into one record.
#include "capture_args.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Parse_Count(const char *text, uint32_t *value) {
  // The text must start with a digit, which refuses a sign, spaces and empty text that strtoull
  // would accept; all of it must be digits and fit 32 bits: "12" gives 12, while "12x", "-1" and
  // "4294967296" fail.
  if (!text || text[0] < '0' || text[0] > '9') return false;
  char *end = nullptr;
  const unsigned long long number = std::strtoull(text, &end, 10);
  if (*end != '\0' || number > UINT32_MAX) return false;
  *value = static_cast<uint32_t>(number);
  return true;
}

// "--name VALUE" or "--name=VALUE": the value, advancing i past a separate one; null when the
// argument is not this option. missing is set when the option came without a value.
const char *Option_Value(int argc, const char *const *argv, int *i, const char *name,
                         bool *missing) {
  const char *arg = argv[*i];
  const size_t length = std::strlen(name);
  // The name must be a prefix: for "-n", "-n=5" gives "5", "-n 5" gives "5" and moves i on, and
  // "-n5" is not this option.
  if (std::strncmp(arg, name, length) != 0) return nullptr;
  if (arg[length] == '=') return arg + length + 1;
  if (arg[length] != '\0') return nullptr;
  // An option given last has no value to take.
  if (*i + 1 >= argc) {
    *missing = true;
    return nullptr;
  }
  return argv[++*i];
}

}  // namespace

bool Capture_Args_Parse(int argc, const char *const *argv, CaptureArgs *args, char *message,
                        unsigned messageSize) {
  *args = CaptureArgs{};
  // Defaults after zeroing: one frame, every frame kept, the default timeout.
  args->frames = 1;
  args->every = 1;
  args->timeoutMs = DEFAULT_TIMEOUT_MS;
  bool listed = false, controls = false;
  message[0] = '\0';
  // Help wins over anything else on the line, so that it can be asked for from any command.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      args->action = ACTION_HELP;
      return true;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    bool missing = false;
    const char *value = nullptr;
    // --version returns as soon as it is reached, so arguments after it go unchecked, while a bad
    // one before it has already failed.
    if (std::strcmp(arg, "--version") == 0) {
      args->action = ACTION_VERSION;
      return true;
    } else if (std::strcmp(arg, "--list") == 0) {
      listed = true;
    } else if (std::strcmp(arg, "--controls") == 0) {
      controls = true;
    } else if (std::strcmp(arg, "--json") == 0) {
      args->json = true;
    } else if (std::strcmp(arg, "--y4m") == 0) {
      args->y4m = true;
    } else if ((value = Option_Value(argc, argv, &i, "-n", &missing)) || missing) {
      if (missing || !Parse_Count(value, &args->frames)) {
        std::snprintf(message, messageSize, "-n takes a number of frames (0: until stopped)");
        return false;
      }
    } else if ((value = Option_Value(argc, argv, &i, "-o", &missing)) || missing) {
      // "-o=" gives an empty value, refused here.
      if (missing || !*value) {
        std::snprintf(message, messageSize, "-o takes a file name pattern, or - for standard output");
        return false;
      }
      args->output = value;
    } else if ((value = Option_Value(argc, argv, &i, "--timeout", &missing)) || missing) {
      // Zero is refused, and "--timeout=" fails Parse_Count as empty text.
      if (missing || !Parse_Count(value, &args->timeoutMs) || args->timeoutMs == 0) {
        std::snprintf(message, messageSize, "--timeout takes milliseconds, at least 1");
        return false;
      }
    } else if ((value = Option_Value(argc, argv, &i, "--every", &missing)) || missing) {
      if (missing || !Parse_Count(value, &args->every) || args->every == 0) {
        std::snprintf(message, messageSize, "--every takes a number of frames, at least 1");
        return false;
      }
    } else if (arg[0] == 's' && Parse_Count(arg + 1, &args->systemId) && !args->hasSystem) {
      args->hasSystem = true;
    } else if (arg[0] == '-' && arg[1] != '-' && arg[1] != '=' && std::strchr(arg, '=')) {
      if (args->settingCount >= MAX_SETTINGS) {
        std::snprintf(message, messageSize, "at most %d settings", MAX_SETTINGS);
        return false;
      }
      // Settings are kept as pointers into argv, in the order given.
      args->settings[args->settingCount++] = arg;
    } else {
      std::snprintf(message, messageSize, "unknown argument \"%.200s\"", arg);
      return false;
    }
  }
  if (listed) {
    if (args->hasSystem || controls || args->output || args->settingCount > 0) {
      std::snprintf(message, messageSize, "--list takes no system, settings or output");
      return false;
    }
    args->action = ACTION_LIST;
    return true;
  }
  if (!args->hasSystem) {
    std::snprintf(message, messageSize, "no system given (sID, e.g. s1; --list shows them)");
    return false;
  }
  if (controls && args->output) {
    std::snprintf(message, messageSize, "--controls and -o do not go together");
    return false;
  }
  const bool toStdout = args->output && std::strcmp(args->output, "-") == 0;
  if (args->y4m && !toStdout) {
    std::snprintf(message, messageSize, "--y4m is for -o - (standard output)");
    return false;
  }
  // --controls wins over capture; with neither, the action stays ACTION_NONE.
  args->action = controls ? ACTION_CONTROLS : args->output ? ACTION_CAPTURE : ACTION_NONE;
  return true;
}
