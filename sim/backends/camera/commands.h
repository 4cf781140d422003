// commands.h: the input control's start, stop and trigger and the transfer control's restart,
// as the camera's acquisition commands.
#pragma once

#include <string>

#include "device.h"

namespace sim::cam {

// Opens the stream (buffers from QORSIM_BUFFERS) and sends AcquisitionStart.
bool command_start(Camera *cam, uint32_t buffers, std::string *why);
// Sends AcquisitionStop and closes the stream; frames not yet taken are given up.
bool command_stop(Camera *cam, std::string *why);
// TriggerSoftware; accepted with TriggerMode Off too, as the camera itself accepts it.
bool command_trigger(Camera *cam, std::string *why);
// Stop, then start again with the same buffers.
bool command_restart(Camera *cam, std::string *why);

}  // namespace sim::cam
