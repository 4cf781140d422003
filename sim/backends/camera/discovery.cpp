// discovery.cpp: finds GenICam cameras through Aravis, at most once per process.
#include "discovery.h"

#include <arv.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace sim::cam {

namespace {

std::once_flag gOnce;
std::vector<CameraId> gCameras;
std::vector<std::string> gFailures;
double gMs = 0;
bool gDone = false;

std::string text_of(const char *s) { return s ? std::string(s) : std::string(); }

// A string feature of an open device, or "" where the camera lacks it.
std::string device_string(ArvDevice *dev, const char *name, const char *fallback) {
  GError *e = nullptr;
  const char *v = arv_device_get_string_feature_value(dev, name, &e);
  if (e) {
    g_clear_error(&e);
    if (!fallback) return "";
    v = arv_device_get_string_feature_value(dev, fallback, &e);
    if (e) {
      g_clear_error(&e);
      return "";
    }
  }
  return text_of(v);
}

// Broadcast discovery on every interface Aravis has (GigE Vision, USB3 Vision).
void discover_all() {
  arv_update_device_list();
  unsigned n = arv_get_n_devices();
  for (unsigned i = 0; i < n; i++) {
    CameraId c;
    c.deviceId = text_of(arv_get_device_id(i));
    c.vendor = text_of(arv_get_device_vendor(i));
    c.model = text_of(arv_get_device_model(i));
    c.serial = text_of(arv_get_device_serial_nbr(i));
    c.address = text_of(arv_get_device_address(i));
    const char *protocol = arv_get_device_protocol(i);
    c.usb = protocol && std::strstr(protocol, "USB");
    if (c.deviceId.empty()) continue;
    // The firmware version is not in the discovery answer: the device itself tells it.
    GError *e = nullptr;
    if (ArvDevice *dev = arv_open_device(c.deviceId.c_str(), &e)) {
      c.firmware = device_string(dev, "DeviceFirmwareVersion", "DeviceVersion");
      g_object_unref(dev);
    }
    g_clear_error(&e);
    gCameras.push_back(c);
  }
}

// Opens exactly the named cameras: an IP address is asked directly, no broadcast.
void open_listed(const char *list) {
  std::string all(list);
  size_t start = 0;
  while (start <= all.size()) {
    size_t comma = all.find(',', start);
    if (comma == std::string::npos) comma = all.size();
    std::string id = all.substr(start, comma - start);
    start = comma + 1;
    if (id.empty()) continue;
    GError *e = nullptr;
    ArvDevice *dev = arv_open_device(id.c_str(), &e);
    if (!dev) {
      gFailures.push_back(id + ": " + (e ? e->message : "not found"));
      g_clear_error(&e);
      continue;
    }
    CameraId c;
    c.vendor = device_string(dev, "DeviceVendorName", nullptr);
    c.model = device_string(dev, "DeviceModelName", nullptr);
    c.serial = device_string(dev, "DeviceSerialNumber", "DeviceID");
    c.firmware = device_string(dev, "DeviceFirmwareVersion", "DeviceVersion");
    c.usb = ARV_IS_UV_DEVICE(dev);
    if (ARV_IS_GV_DEVICE(dev)) {
      GSocketAddress *sa = arv_gv_device_get_device_address(ARV_GV_DEVICE(dev));
      if (sa && G_IS_INET_SOCKET_ADDRESS(sa)) {
        GInetAddress *a = g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(sa));
        char *s = g_inet_address_to_string(a);
        c.address = s;
        g_free(s);
      }
    }
    // The id a later open uses: the address where one was given, so no broadcast follows.
    c.deviceId = id;
    g_object_unref(dev);
    gCameras.push_back(c);
  }
}

void discover() {
  auto t0 = std::chrono::steady_clock::now();
  const char *env = std::getenv("QORSIM_CAMERAS");
  DiscoveryMode mode = discovery_mode();
  if (mode == DISCOVER_NONE) {
    gDone = true;
    return;
  }
  if (mode == DISCOVER_LIST) open_listed(env);
  else discover_all();
  std::sort(gCameras.begin(), gCameras.end(),
            [](const CameraId &a, const CameraId &b) { return a.deviceId < b.deviceId; });
  gCameras.erase(std::unique(gCameras.begin(), gCameras.end(),
                             [](const CameraId &a, const CameraId &b) {
                               return a.deviceId == b.deviceId;
                             }),
                 gCameras.end());
  gMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  gDone = true;
}

}  // namespace

DiscoveryMode discovery_mode() {
  const char *env = std::getenv("QORSIM_CAMERAS");
  if (!env) return DISCOVER_ALL;
  if (!std::strcmp(env, "none")) return DISCOVER_NONE;
  // An empty value or one of commas only names nothing: the same as none.
  if (std::strspn(env, ", ") == std::strlen(env)) return DISCOVER_NONE;
  return DISCOVER_LIST;
}

const std::vector<CameraId> &discovery_cameras() {
  std::call_once(gOnce, discover);
  return gCameras;
}

bool discovery_done() { return gDone; }
double discovery_ms() { return gMs; }
const std::vector<std::string> &discovery_failures() {
  discovery_cameras();
  return gFailures;
}

}  // namespace sim::cam
