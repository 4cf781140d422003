// synthetic.h: the simulated systems' backend: its state per system and its table.
#pragma once

#include <cstdint>
#include <vector>

#include "backend.h"
#include "catalogue.h"
#include "patterns.h"
#include "system.h"

namespace sim {

// Frame pacing: frames come due every period while running, plus software triggers.
struct Stream {
  bool running;
  bool clockStarted;    // line scan: pacing starts at the first query or wait
  int64_t t0;           // when the clock (re)started
  uint64_t base;        // frames that came due before t0
  uint64_t triggers;    // software-triggered frames
  uint64_t made;        // frames made since the last restart (the number of the next)
  int64_t period;       // the rate's period the clock runs at (stream_period)
};

struct Synthetic {
  const SyntheticDef *def;
  int64_t createdAt;
  Stream stream;
  std::vector<uint8_t> uploaded;  // last completed upload, kUploadWidth x kUploadHeight
  // The open block: how its bytes are made and where the next one comes from.
  FrameSpec spec;
  FrameCursor cursor;
  int32_t temperature;
};

inline Synthetic *synthetic(const System *sys) { return static_cast<Synthetic *>(sys->impl); }
// What a frame made now looks like (the region of interest and pixel format applied).
Geometry synthetic_geometry(const System *sys);

extern const Backend kSyntheticBackend;

}  // namespace sim
