// stream.h: frame pacing of a simulated system's input: frames coming due into the shared ring,
// waits, start, stop, trigger, restart.
#pragma once

#include <cstdint>

#include "synthetic.h"

namespace sim {

// Nanoseconds between two frames (blocks for the line scan); 0 means a frame whenever asked:
// the period the clock runs at, and the one the rate options ask for.
int64_t stream_period(const System *sys);
int64_t stream_rate_period(const System *sys);
void stream_start(System *sys, int64_t now);
void stream_stop(System *sys, int64_t now);
void stream_trigger(System *sys);
void stream_restart(System *sys, int64_t now);
// Keeps the frames already due at the old rate and runs on at the rate options' period.
void stream_rebase(System *sys, int64_t now);
// Line scan: the pacing clock starts at the first query or wait.
void stream_touch(System *sys, int64_t now);
// Brings the frames that came due into the ring (the newest that fit; the others counted as
// dropped); at frame rate 0 makes one when none waits. True when a frame waits.
bool stream_pump(System *sys, int64_t now, bool onRequest);
// Frames made since the last restart, delivered or not.
uint64_t stream_made(const System *sys, int64_t now);
// When the next frame comes due, or -1 when none will without a command.
int64_t stream_next_due(const System *sys);

}  // namespace sim
