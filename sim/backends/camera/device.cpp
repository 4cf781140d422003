// device.cpp: opens and closes a GenICam camera and notices when it goes away.
#include "device.h"

#include "commands.h"
#include "features.h"
#include "frames.h"

namespace sim::cam {

namespace {

// Runs on Aravis' heartbeat thread: only the flag changes here, the client sees it next call.
void on_control_lost(ArvDevice *, gpointer data) {
  static_cast<Camera *>(data)->lost.store(true);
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

std::string camera_lost_message(const Camera *cam) {
  return "the camera " + cam->id.model + " " + cam->id.serial + " (" + cam->id.deviceId +
         ") was lost: it no longer answers";
}

}  // namespace sim::cam
