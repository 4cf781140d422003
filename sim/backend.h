// backend.h: the seam: how a backend describes its systems and the table of operations it offers.
#pragma once

#include <cstdint>
#include <vector>

#include "qorlib3.h"

namespace sim {

struct System;
struct OptionState;
struct Geometry;

// ---- Feature descriptions: the shared layer converts units and checks ranges from these ----

enum FeatureKind : uint8_t {
  FEATURE_ENUM,       // one of entries
  FEATURE_SCALAR,     // a number in the finest unit, low..high in steps of increment
  FEATURE_RECT,       // x, y, w, h within the system's sensor
  FEATURE_INFO,       // a read-only number with a unit (an info value)
  FEATURE_INFO_TEXT,  // a read-only value that is no number: found, but not read as a scalar
};

struct UnitDesc {
  uint32_t code;  // standard list 3; 0 ends the units
  const char *name;
  int64_t factor;  // value in the finest unit = value in this unit x factor
};

struct EnumEntry {
  uint32_t value;  // standard list 4, unique across features
  const char *name;
};

constexpr int kMaxUnits = 2;

struct FeatureDesc {
  uint32_t type;  // standard lists 2 and 11 (options) or 12 (infos)
  const char *name;
  FeatureKind kind;
  bool writable;
  int64_t low, high, initial;  // scalars, in the finest unit
  int64_t increment;           // 0 or 1: any value in the range
  UnitDesc units[kMaxUnits];   // units[0] is the native unit (unit 0)
  const EnumEntry *entries;
  uint32_t entryCount;
  uint32_t initialIndex;
  // An option (standard list 11) that the control-table interfaces (list 2) leave out.
  bool optionOnly = false;
};

// What the shared layer knows of a system: its name, its features, which controls and data
// interfaces it has. A backend may embed it in a larger record of its own.
struct SystemDesc {
  uint32_t id;
  const char *name;
  uint32_t sensorWidth, sensorHeight;  // the rectangle options' bounds
  const FeatureDesc *const *options;   // writable features, options and control-table entries
  uint32_t optionCount;
  const FeatureDesc *const *infos;  // read-only values
  uint32_t infoCount;
  uint32_t inputControls;  // instances of the input control
  bool transferControl;
  bool output;               // an output data interface (upload)
  uint32_t attributeCount;   // frame attributes inside a block
};

enum Command : uint8_t { COMMAND_START, COMMAND_STOP, COMMAND_TRIGGER, COMMAND_RESTART };

// One backend: a fixed table of free functions. Every entry is required unless it says "may
// be null". A status is 0 or a library error code with the record filled (SIM_FAIL).
struct Backend {
  const char *name;
  // Appends the backend's cheap facts (registry_add_system, objects_add) at the first use of
  // the lists, and again at each use until it returns true (a switch read from the
  // environment may come later). May be null.
  bool (*publish)();
  // Finds what costs time to find (devices on a bus); runs at most once, only when something
  // needs every system: the whole system list, the tree, a search, an id not yet known. May be
  // null.
  void (*discover)();

  // A new system: sys->desc, its options at their initial values; sets sys->impl.
  int (*open)(System *sys, ErrorData *err);
  // Frees sys->impl; no thread of the system runs when it returns.
  void (*close)(System *sys);
  // SystemInit: starts the acquisition.
  int (*init)(System *sys, ErrorData *err);

  // An option has taken a new value (in sys->options, its range and units checked); a refusal
  // puts old back.
  int (*set)(System *sys, const OptionState &old, ErrorData *err);
  // The current value of an info feature.
  int (*info)(System *sys, const FeatureDesc &feature, int64_t *value, ErrorData *err);
  int (*command)(System *sys, Command command, ErrorData *err);

  // The description of the data the next block will hold.
  int (*describe)(System *sys, Geometry *g, ErrorData *err);
  // Frame path: bytes of the next frame (0: none); wait up to timeout ms (1202 when none came);
  // take the next frame into sys->block (its geometry and, where the bytes lie in rows of
  // memory, its span reader); copy size bytes of the block on; the block ended.
  int (*ready)(System *sys, uint64_t *bytes, ErrorData *err);
  int (*wait)(System *sys, uint32_t timeout, ErrorData *err);
  int (*begin)(System *sys, ErrorData *err);
  void (*copy)(System *sys, uint64_t size, uint8_t *dest);
  void (*end)(System *sys);
  // Frame attribute index of the open block.
  void (*attribute)(System *sys, uint32_t index, uint32_t *type, uint32_t *objectId,
                    uint32_t *value);

  // Output: the data description, and a completed upload's bytes. May be null without output.
  int (*output_describe)(System *sys, Geometry *g, ErrorData *err);
  void (*upload)(System *sys, std::vector<uint8_t> &data);
};

// The registered backends, in the order their systems are listed; null-terminated.
extern const Backend *const kBackends[];

}  // namespace sim
