// ring.cpp: the ring of undelivered frames: QORSIM_BUFFERS, read once per process.
#include "ring.h"

#include <cstdlib>
#include <string>

namespace sim {

namespace {
constexpr uint32_t kDefaultRing = 4;
constexpr unsigned long kMaxRing = 1000000;

struct RingSetting {
  uint32_t size = kDefaultRing;
  std::string error;
};

const RingSetting &ring_setting() {
  static const RingSetting setting = [] {
    RingSetting r;
    const char *text = std::getenv("QORSIM_BUFFERS");
    if (!text || !*text) return r;
    char *end = nullptr;
    unsigned long n = std::strtoul(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || n > kMaxRing) {
      r.error = std::string("QORSIM_BUFFERS: \"") + text +
                "\" is not a number of buffers from 0 (unbounded) to " + std::to_string(kMaxRing);
      return r;
    }
    r.size = static_cast<uint32_t>(n);
    return r;
  }();
  return setting;
}
}  // namespace

uint32_t ring_size() { return ring_setting().size; }

const char *ring_setting_error() {
  const RingSetting &r = ring_setting();
  return r.error.empty() ? nullptr : r.error.c_str();
}

}  // namespace sim
