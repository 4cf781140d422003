// camera.h: GenICam cameras through Aravis as a backend: systems from 16 up, found on demand.
#pragma once

#include "backend.h"

namespace sim {

extern const Backend kCameraBackend;

// The first system id of the cameras, in the order of their device ids.
constexpr uint32_t kFirstCameraSystemId = 16;

}  // namespace sim
