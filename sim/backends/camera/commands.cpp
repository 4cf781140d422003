// commands.cpp: acquisition start, stop, software trigger and restart on a camera.
#include "commands.h"

#include "frames.h"

namespace sim::cam {

namespace {

// Sends one GenICam command; a lost camera is refused up front with its loss message in why, and a
// device error becomes "name: message".
bool run_command(Camera *cam, const char *name, std::string *why) {
  if (camera_lost(cam)) {
    *why = camera_lost_message(cam);
    return false;
  }
  GError *e = nullptr;
  arv_device_execute_command(cam->device, name, &e);
  if (e) {
    *why = std::string(name) + ": " + e->message;
    g_clear_error(&e);
    return false;
  }
  return true;
}

}  // namespace

bool command_start(Camera *cam, uint32_t buffers, std::string *why) {
  if (cam->acquiring) return true;
  if (!frames_open(cam, buffers, why)) return false;
  // The stream is opened before AcquisitionStart; if the start fails, it is closed again so
  // acquiring stays false with nothing open.
  if (!run_command(cam, "AcquisitionStart", why)) {
    frames_stop(cam);
    return false;
  }
  cam->acquiring = true;
  return true;
}

bool command_stop(Camera *cam, std::string *why) {
  if (!cam->acquiring) return true;
  bool ok = run_command(cam, "AcquisitionStop", why);
  // The stream closes even when AcquisitionStop fails; that failure is still returned.
  frames_stop(cam);
  return ok;
}

bool command_trigger(Camera *cam, std::string *why) {
  return run_command(cam, "TriggerSoftware", why);
}

bool command_restart(Camera *cam, std::string *why) {
  // Read before stopping, so the restart asks for the same buffer count.
  uint32_t buffers = cam->buffers;
  if (!command_stop(cam, why)) return false;
  return command_start(cam, buffers, why);
}

}  // namespace sim::cam
