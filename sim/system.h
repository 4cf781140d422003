// system.h: a created system as the shared layer keeps it: option values, handles, blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "backend.h"
#include "core.h"
#include "hooks.h"
#include "geometry.h"
#include "ring.h"

namespace sim {

struct Rect {
  uint32_t x, y, w, h;
};

struct OptionState {
  const FeatureDesc *def;
  int64_t value;       // scalar, finest unit
  uint32_t enumIndex;  // enumeration
  Rect rect;           // rectangle
  QorHandle handle;    // 0 until looked up
};

// Hands out size bytes of the open block at its current position when they lie contiguous in
// memory (and moves the position on); null when they do not, and then nothing is taken.
using SpanReader = const uint8_t *(*)(void *state, uint64_t size);

struct InputBlock {
  bool open;
  uint64_t frame;   // frame number
  uint64_t offset;  // bytes taken so far
  Geometry g;
  SpanReader span;  // may be null: every transfer goes through the backend's copy
  void *spanState;
};

struct OutputBlock {
  bool open;
  uint64_t offset;
  std::vector<uint8_t> data;
};

struct System {
  InputBlock block;  // first: the hot path touches little else
  const SystemDesc *desc;
  const Backend *backend;
  void *impl;  // the backend's own state
  QorHandle handle;
  bool initialised;
  std::vector<OptionState> options;
  std::vector<QorHandle> infoHandles;
  std::vector<QorHandle> inputControls;
  QorHandle transferControl;
  QorHandle input;
  QorHandle output;
  OutputBlock upload;
  Ring ring;  // frames waiting for the client
};

// The system a handle of the given kind belongs to (and the slot's aux number); otherwise
// 301 or 306 with the record filled.
int system_of(QorHandle handle, SlotKind kind, ErrorData *err, const char *what, System **sys,
              uint32_t *aux = nullptr);

// Declares sys for a handle of the given kind or returns the failure.
#define SIM_GET(sys, aux, handle, kind, what)                                          \
  ::sim::System *sys = nullptr;                                                       \
  uint32_t aux = 0;                                                                   \
  if (int rc_ = ::sim::system_of((handle), (kind), err, (what), &sys, &aux)) return rc_; \
  (void)aux

// Option of a type on the system, or null.
const OptionState *system_option(const System *sys, uint32_t type);
// The option's current enumeration value.
inline uint32_t option_enum(const OptionState &o) { return o.def->entries[o.enumIndex].value; }

// Destroys every system (library shutdown).
void systems_destroy_all();
// The statistics with what the open systems' rings hold added.
Stats systems_stats();

}  // namespace sim
