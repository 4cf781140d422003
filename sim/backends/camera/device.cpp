// device.cpp: opens and closes a GenICam camera and notices when it goes away.
#include "device.h"

#include <arpa/inet.h>
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "commands.h"
#include "features.h"
#include "frames.h"

namespace sim::cam {

namespace {

// Runs on Aravis' heartbeat thread: only the flag changes here, the client sees it next call.
void on_control_lost(ArvDevice *, gpointer data) {
  static_cast<Camera *>(data)->lost.store(true);
}

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

enum ProbeResult { PROBE_ANSWERED, PROBE_SILENT, PROBE_REFUSED };

// A GVCP read of the bootstrap version register on a socket of our own: any GigE Vision
// device answers it whoever holds control. A host that says the port is closed (ICMP) is final.
ProbeResult gv_probe(ArvGvDevice *dev) {
  GSocketAddress *sa = arv_gv_device_get_device_address(dev);
  sockaddr_storage to{};
  if (!sa || !g_socket_address_to_native(sa, &to, sizeof to, nullptr)) return PROBE_ANSWERED;
  int fd = socket(to.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return PROBE_ANSWERED;  // no socket here says nothing about the camera
  ProbeResult result = PROBE_SILENT;
  if (connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
    close(fd);
    return PROBE_ANSWERED;
  }
  static uint16_t id = 0x4000;
  for (int attempt = 0; attempt < 3 && result == PROBE_SILENT; attempt++) {
    id++;
    const uint8_t cmd[12] = {0x42, 0x01, 0x00, 0x80, 0x00, 0x04, uint8_t(id >> 8), uint8_t(id),
                             0, 0, 0, 0};
    if (send(fd, cmd, sizeof cmd, 0) < 0 && errno == ECONNREFUSED) {
      result = PROBE_REFUSED;
      break;
    }
    pollfd p{fd, POLLIN, 0};
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (result == PROBE_SILENT) {
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                         until - std::chrono::steady_clock::now()).count());
      if (left <= 0 || poll(&p, 1, left) <= 0) break;
      uint8_t ack[64];
      ssize_t n = recv(fd, ack, sizeof ack, 0);
      if (n < 0 && errno == ECONNREFUSED) result = PROBE_REFUSED;
      else if (n >= 8 && ack[2] == 0x00 && ack[3] == 0x81) result = PROBE_ANSWERED;
    }
  }
  close(fd);
  return result;
}

}  // namespace

Camera *camera_open(const CameraId &id, std::string *why) {
  GError *e = nullptr;
  ArvCamera *arv = arv_camera_new(id.deviceId.c_str(), &e);
  if (!arv) {
    *why = "camera " + id.deviceId + " did not open: " + (e ? e->message : "not found");
    g_clear_error(&e);
    return nullptr;
  }
  Camera *cam = new Camera();
  cam->id = id;
  cam->arv = arv;
  cam->device = arv_camera_get_device(arv);
  cam->lost.store(false);
  cam->lostHandler =
      g_signal_connect(cam->device, "control-lost", G_CALLBACK(on_control_lost), cam);
  if (cam->id.firmware.empty()) {
    const char *fw = arv_device_get_string_feature_value(cam->device, "DeviceFirmwareVersion", &e);
    if (fw) cam->id.firmware = fw;
    g_clear_error(&e);
  }
  features_read(cam);
  return cam;
}

void camera_close(Camera *cam) {
  if (!cam) return;
  std::string ignored;
  // A lost camera is not asked to stop: the command would only wait for its time-out.
  if (cam->acquiring && !camera_lost(cam)) command_stop(cam, &ignored);
  frames_stop(cam);
  // Disconnected before the last reference goes, so the heartbeat thread never sees a freed cam.
  g_signal_handler_disconnect(cam->device, cam->lostHandler);
  g_object_unref(cam->arv);
  delete cam;
}

bool camera_lost(const Camera *cam) { return cam->lost.load(); }

void camera_heard(Camera *cam) {
  cam->lastHeardNs = now_ns();
  cam->silentProbes = 0;
}

bool camera_check(Camera *cam) {
  if (cam->lost.load()) return true;
  if (!cam->acquiring || !ARV_IS_GV_DEVICE(cam->device)) return false;
  int64_t now = now_ns();
  const int64_t second = 1000000000;
  if (now - cam->lastHeardNs < second || now - cam->lastProbeNs < second) return false;
  ProbeResult r = gv_probe(ARV_GV_DEVICE(cam->device));
  cam->lastProbeNs = now_ns();
  if (r == PROBE_ANSWERED) cam->silentProbes = 0;
  else cam->silentProbes++;
  // Refused is final; silence twice in a row (a second apart) is a camera gone off the link.
  if (r == PROBE_REFUSED || cam->silentProbes >= 2) cam->lost.store(true);
  return cam->lost.load();
}

std::string camera_lost_message(const Camera *cam) {
  return "the camera " + cam->id.model + " " + cam->id.serial + " (" + cam->id.deviceId +
         ") was lost: it no longer answers";
}

}  // namespace sim::cam
