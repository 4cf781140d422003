// discovery.h: which GenICam cameras this process sees, found once and only when first asked.
#pragma once

#include <string>
#include <vector>

namespace sim::cam {

// What the system list and the device tree show of a camera, read once when it is found.
struct CameraId {
  std::string deviceId;   // Aravis' id, the one to open it by
  std::string vendor, model, serial, firmware;
  std::string address;    // IP address (GigE Vision) or the USB bus position
  bool usb;               // USB3 Vision; otherwise GigE Vision
};

// How QORSIM_CAMERAS asks for cameras: unset = discover, "none" = nothing, else a list.
enum DiscoveryMode { DISCOVER_ALL, DISCOVER_NONE, DISCOVER_LIST };
DiscoveryMode discovery_mode();

// The cameras found, sorted by device id. The first call discovers (never with "none");
// later calls return the same list. Safe to call from several threads.
const std::vector<CameraId> &discovery_cameras();
// True once discovery_cameras() has run (so a caller can tell who paid for it).
bool discovery_done();
// How long the discovery took, in milliseconds (0 before it ran or with "none").
double discovery_ms();
// Cameras named in QORSIM_CAMERAS that could not be opened, with Aravis' words.
const std::vector<std::string> &discovery_failures();

}  // namespace sim::cam
