// frames.cpp: the Aravis stream of a camera and the frame the client reads from it.
#include "frames.h"

#include <chrono>
#include <mutex>

#include "geometry.h"

namespace sim::cam {

namespace {

// The stream has as many buffers as the ring may hold frames: a frame the camera sends while
// every buffer waits in the ring or in the client's block is an underrun, counted as dropped.
// (Two spare buffers, to keep the newest frames instead, left the fake camera's stream without
// a whole frame for seconds after some restarts.)
constexpr uint32_t kUnboundedBuffers = 16;

// A frame the ring gives up goes back to its stream for the camera to fill again.
void release_buffer(void *payload) {
  ArvBuffer *b = static_cast<ArvBuffer *>(payload);
  Camera *cam = static_cast<Camera *>(const_cast<void *>(arv_buffer_get_user_data(b)));
  arv_stream_push_buffer(cam->stream, b);
}

void fill_info(ArvBuffer *b, FrameInfo *info) {
  info->width = uint32_t(arv_buffer_get_image_width(b));
  info->height = uint32_t(arv_buffer_get_image_height(b));
  info->format = pixel_mapping(arv_buffer_get_image_pixel_format(b));
  info->bytes = info->format ? pixel_frame_bytes(info->format, info->width, info->height) : 0;
  size_t size = 0;
  arv_buffer_get_image_data(b, &size);
  if (info->bytes > size) info->bytes = 0;  // a frame shorter than its header says: unusable
  info->frameId = arv_buffer_get_frame_id(b);
  info->timestampNs = arv_buffer_get_timestamp(b);
  if (!info->timestampNs) info->timestampNs = arv_buffer_get_system_timestamp(b);
}

// A buffer from the stream: a whole image joins the ring, anything else is a dropped frame.
void take(Camera *cam, ArvBuffer *b) {
  camera_heard(cam);
  FrameInfo info{};
  if (arv_buffer_get_status(b) == ARV_BUFFER_STATUS_SUCCESS &&
      arv_buffer_get_payload_type(b) == ARV_BUFFER_PAYLOAD_TYPE_IMAGE) {
    fill_info(b, &info);
    if (info.format && info.bytes) {
      const PixelMapping *m = info.format;
      ring_push(*cam->ring,
                RingFrame{info.frameId,
                          geometry_make(3, info.width, info.height, m->bitsPerElement,
                                        m->elementsPerPixel, m->pixelFormat, m->layout),
                          b});
      return;
    }
  }
  ring_skip(*cam->ring, 1);
  arv_stream_push_buffer(cam->stream, b);
}

// Frames the camera sent while every buffer was taken never came: dropped.
void count_underruns(Camera *cam) {
  guint64 completed = 0, failures = 0, underruns = 0;
  arv_stream_get_statistics(cam->stream, &completed, &failures, &underruns);
  if (underruns > cam->underrunsSeen) ring_skip(*cam->ring, underruns - cam->underrunsSeen);
  cam->underrunsSeen = underruns;
}

// Moves what the stream finished into the ring, without waiting.
void drain(Camera *cam) {
  if (!cam->stream) return;
  while (ArvBuffer *b = arv_stream_try_pop_buffer(cam->stream)) take(cam, b);
  count_underruns(cam);
  ring_report(*cam->ring);
}

}  // namespace

void frames_attach(Camera *cam, Ring *ring) {
  cam->ring = ring;
  ring_reset(*ring, release_buffer);
}

bool frames_open(Camera *cam, uint32_t buffers, std::string *why) {
  if (cam->stream) return true;
  GError *e = nullptr;
  ArvPixelFormat format = arv_camera_get_pixel_format(cam->arv, &e);
  if (e) {
    *why = std::string("PixelFormat: ") + e->message;
    g_clear_error(&e);
    return false;
  }
  if (!pixel_mapping(format)) {
    const char *name = arv_camera_get_pixel_format_as_string(cam->arv, &e);
    g_clear_error(&e);
    *why = std::string("PixelFormat: the camera's format ") + (name ? name : "(unknown)") +
           " is one the library does not deliver";
    return false;
  }
  uint32_t payload = arv_camera_get_payload(cam->arv, &e);
  if (e) {
    *why = std::string("PayloadSize: ") + e->message;
    g_clear_error(&e);
    return false;
  }
  if (arv_camera_is_gv_device(cam->arv)) {
    // Aravis' packet-socket receiver sees nothing on the loopback interface; the plain socket
    // works on every link, and the kernel's copy costs little next to the frame's own.
    arv_camera_gv_set_stream_options(cam->arv, ARV_GV_STREAM_OPTION_PACKET_SOCKET_DISABLED);
  }
  cam->stream = arv_camera_create_stream(cam->arv, nullptr, nullptr, &e);
  if (!cam->stream) {
    *why = std::string("the camera's stream did not open: ") + (e ? e->message : "no stream");
    g_clear_error(&e);
    return false;
  }
  if (ARV_IS_GV_STREAM(cam->stream)) {
    // A socket buffer as large as a frame and a resend of every missing packet: loss-free
    // wherever the link can carry the rate.
    g_object_set(cam->stream, "socket-buffer", ARV_GV_STREAM_SOCKET_BUFFER_AUTO,
                 "packet-resend", ARV_GV_STREAM_PACKET_RESEND_ALWAYS, nullptr);
  }
  cam->buffers = buffers ? buffers : kUnboundedBuffers;
  cam->underrunsSeen = 0;
  for (uint32_t i = 0; i < cam->buffers; i++)
    arv_stream_push_buffer(cam->stream, arv_buffer_new_full(payload, nullptr, cam, nullptr));
  camera_heard(cam);
  return true;
}

void frames_stop(Camera *cam) {
  if (!cam->stream) return;
  if (cam->held) {
    // A client between begin and end keeps reading the frame it was given.
    size_t size = 0;
    arv_buffer_get_image_data(cam->held, &size);
    cam->kept.assign(cam->heldData, cam->heldData + size);
    cam->heldData = cam->kept.data();
    arv_stream_push_buffer(cam->stream, cam->held);
    cam->held = nullptr;
  }
  drain(cam);
  // Frames not taken go back to the stream before it goes: given up, counted as dropped.
  ring_clear(*cam->ring);
  ring_report(*cam->ring);
  // The last reference joins the stream's receiving thread and frees the buffers.
  g_object_unref(cam->stream);
  cam->stream = nullptr;
  cam->acquiring = false;
}

WaitResult frames_wait(Camera *cam, uint32_t timeout_ms, std::string *why) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    if (camera_check(cam)) {
      *why = camera_lost_message(cam);
      return FRAME_ERROR;
    }
    drain(cam);
    if (ring_waiting(*cam->ring) > 0) return FRAME_READY;
    if (!cam->stream) return FRAME_TIMEOUT;
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                    until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return FRAME_TIMEOUT;
    // Short slices, so a lost camera is noticed while the client waits long.
    uint64_t slice = uint64_t(left) < 200000 ? uint64_t(left) : 200000;
    if (ArvBuffer *b = arv_stream_timeout_pop_buffer(cam->stream, slice)) take(cam, b);
  }
}

bool frames_peek(Camera *cam, Geometry *g, std::string *why) {
  if (camera_check(cam)) {
    *why = camera_lost_message(cam);
    return false;
  }
  drain(cam);
  return ring_describe(*cam->ring, g);
}

bool frames_begin(Camera *cam, FrameInfo *info) {
  if (cam->heldData) frames_end(cam);
  RingFrame f{};
  if (!ring_take(*cam->ring, &f)) return false;
  cam->held = static_cast<ArvBuffer *>(f.payload);
  fill_info(cam->held, info);
  cam->heldFormat = info->format;
  size_t size = 0;
  cam->heldData = static_cast<const uint8_t *>(arv_buffer_get_image_data(cam->held, &size));
  cam->heldTimestampNs = info->timestampNs;
  return true;
}

void frames_copy(const Camera *cam, uint64_t offset, uint64_t size, uint8_t *dest) {
  if (cam->heldData) pixel_copy(cam->heldFormat, cam->heldData, offset, size, dest);
}

void frames_end(Camera *cam) {
  if (cam->held) arv_stream_push_buffer(cam->stream, cam->held);
  cam->held = nullptr;
  cam->heldData = nullptr;
  cam->kept.clear();
}

uint64_t frames_completed(Camera *cam) {
  std::lock_guard<std::mutex> hold(cam->ring->lock);
  return cam->ring->made;
}

uint64_t frames_dropped(Camera *cam) {
  if (cam->stream) count_underruns(cam);
  std::lock_guard<std::mutex> hold(cam->ring->lock);
  return cam->ring->dropped;
}

}  // namespace sim::cam
