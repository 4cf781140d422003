// backends.cpp: the registered backends, one line each, in the order their systems are listed.
#include "backend.h"

#include "source.h"
#include "synthetic.h"

namespace sim {

const Backend *const kBackends[] = {
    &kSyntheticBackend,
    &kSourceBackend,
    nullptr,
};

}  // namespace sim
