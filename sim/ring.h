// ring.h: the ring of undelivered frames every backend feeds: its bounds.
#pragma once

#include <cstdint>

namespace sim {

// QORSIM_BUFFERS: undelivered frames a system holds (default 4, 0 = unbounded).
uint32_t ring_size();
// The message for a malformed QORSIM_BUFFERS (Init fails with it), or null.
const char *ring_setting_error();

}  // namespace sim
