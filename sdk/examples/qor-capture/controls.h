// controls.h: a system's options and control interfaces found by name, read whole, and set from text.
#ifndef QOR_CAPTURE_CONTROLS_H
#define QOR_CAPTURE_CONTROLS_H

#include <cstdint>
#include <string>

#include "qorlib3.h"

enum ControlKind : uint32_t {
  KIND_UNKNOWN = 0,
  KIND_ENUM = 1,
  KIND_SCALAR = 2,
  KIND_RECT = 3,
  KIND_INFO = 4,
  KIND_COMMAND = 5,
};

constexpr uint32_t MAX_ENTRIES = 64;
constexpr uint32_t MAX_UNITS = 8;
constexpr uint32_t MAX_INSTANCES = 10;

struct ScalarUnit {
  uint32_t unit;
  int32_t value, low, high;
  bool read;  // value and range were read in this unit
};

// One control as the listing shows it.
struct ControlView {
  const char *name;  // list text, owned by the library
  uint32_t type;
  uint32_t instance;
  QorHandle handle;
  ControlKind kind;
  bool option;  // found as an option: set before initialisation
  bool read;    // the current value was read
  uint32_t enumValue;
  uint32_t entries[MAX_ENTRIES];
  uint32_t entryCount;
  ScalarUnit units[MAX_UNITS];
  uint32_t unitCount;
  uint32_t rect[4];
  int32_t infoValue;
  uint32_t infoUnit;
  char problem[200];  // the library's message of the first read that failed, "" when none
};

// Reads what the handle is and holds (an enumeration's entries by stepping through them and
// back to where it was). The library's statuses decide the kind: a refusal as the wrong kind
// (306) tries the next kind, any other failure is kept in problem; nothing here fails the run.
void Control_Read(ControlView *view);

// Every option, control interface and info value of the system, to standard output as text
// lines or one JSON object. False after a list the library did not give.
bool Controls_Print(QorHandle system, uint32_t systemId, bool json);

// "-NAME=VALUE" settings: before initialisation (beforeInit) the options, after it the rest.
// done[i] marks the settings already made. Returns an exit status: 0, or the failure's status
// after its message on standard error.
int Settings_Apply(QorHandle system, uint32_t systemId, const char *const *settings, int count,
                   bool beforeInit, bool *done);

// The handle of the named info value of the system (instance 0); false when it has none.
bool Info_Find(QorHandle system, const char *name, QorHandle *handle);

// The named control of the system (instance 0); false when it has none.
bool Control_Find(QorHandle system, const char *name, QorHandle *handle);

#endif
