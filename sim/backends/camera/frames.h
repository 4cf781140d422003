// frames.h: a camera's Aravis stream: buffers, waiting, the frame a client reads, drop counts.
#pragma once

#include <cstdint>
#include <string>

#include "device.h"
#include "geometry.h"

namespace sim::cam {

// A frame as the client sees it, fixed when its block begins.
struct FrameInfo {
  uint32_t width, height;
  const PixelMapping *format;
  uint64_t bytes;
  uint64_t frameId;     // the camera's block id
  uint64_t timestampNs; // the camera's timestamp (the host's where the camera gives none)
};

// The ring the camera's frames go through (the system's); set before frames_open.
void frames_attach(Camera *cam, Ring *ring);
// Creates the stream with buffers of the current payload size (0 = 16) and the GigE Vision
// settings for a loss-free stream. Fails for a pixel format the library does not deliver.
bool frames_open(Camera *cam, uint32_t buffers, std::string *why);
// Frees the stream; the frame a client still holds is copied and given back first, so its
// block reads on until its end. Safe when none is open.
void frames_stop(Camera *cam);

enum WaitResult { FRAME_READY, FRAME_TIMEOUT, FRAME_ERROR };
// Waits up to timeout_ms for a complete frame in the ring; incomplete ones and those the camera
// sent while no buffer was free count as dropped. A lost camera is FRAME_ERROR with its message.
WaitResult frames_wait(Camera *cam, uint32_t timeout_ms, std::string *why);
// The frame the next begin takes (waits no time; the ring keeps it for the block): false when
// none waits.
bool frames_peek(Camera *cam, Geometry *g, std::string *why);
// Takes the next waiting frame for the client (frames_wait or frames_peek found one).
bool frames_begin(Camera *cam, FrameInfo *info);
void frames_copy(const Camera *cam, uint64_t offset, uint64_t size, uint8_t *dest);
void frames_end(Camera *cam);

// Frames the camera made (whole or not) since the ring was attached, and frames lost on the
// way (incomplete, no free buffer, given up by the full ring or at a stop).
uint64_t frames_completed(Camera *cam);
uint64_t frames_dropped(Camera *cam);

}  // namespace sim::cam
