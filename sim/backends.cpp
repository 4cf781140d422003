// backends.cpp: the registered backends, one line each, in the order their systems are listed.
#include "backend.h"

#include "backends/camera/camera.h"
#include "source.h"
#include "synthetic.h"

namespace sim {

const Backend *const kBackends[] = {
    &kSyntheticBackend,
    &kSourceBackend,
    &kCameraBackend,
    nullptr,
};

}  // namespace sim
