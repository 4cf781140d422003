// frames.cpp: the Aravis stream of a camera and the frame the client reads from it.
#include "frames.h"

#include <chrono>

namespace sim::cam {

namespace {

constexpr uint32_t kUnboundedBuffers = 16;

bool take_whole(Camera *cam, ArvBuffer *b) {
  camera_heard(cam);
  if (arv_buffer_get_status(b) == ARV_BUFFER_STATUS_SUCCESS &&
      arv_buffer_get_payload_type(b) == ARV_BUFFER_PAYLOAD_TYPE_IMAGE) {
    cam->next = b;
    return true;
  }
  cam->incomplete++;
  arv_stream_push_buffer(cam->stream, b);
  return false;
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

}  // namespace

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
  for (uint32_t i = 0; i < cam->buffers; i++)
    arv_stream_push_buffer(cam->stream, arv_buffer_new_allocate(payload));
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
  }
  if (cam->next) arv_stream_push_buffer(cam->stream, cam->next);
  cam->held = cam->next = nullptr;
  guint64 completed = 0, failures = 0, underruns = 0;
  arv_stream_get_statistics(cam->stream, &completed, &failures, &underruns);
  cam->completedBefore += completed;
  cam->underrunsBefore += underruns;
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
    if (cam->next) return FRAME_READY;
    if (!cam->stream) return FRAME_TIMEOUT;
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                    until - std::chrono::steady_clock::now()).count();
    if (left < 0) left = 0;
    // Short slices, so a lost camera is noticed while the client waits long.
    uint64_t slice = uint64_t(left) < 200000 ? uint64_t(left) : 200000;
    ArvBuffer *b = slice ? arv_stream_timeout_pop_buffer(cam->stream, slice)
                         : arv_stream_try_pop_buffer(cam->stream);
    if (b) {
      take_whole(cam, b);
      continue;
    }
    if (!slice) return FRAME_TIMEOUT;
  }
}

bool frames_peek(Camera *cam, FrameInfo *info, std::string *why) {
  if (camera_check(cam)) {
    *why = camera_lost_message(cam);
    return false;
  }
  while (!cam->next && cam->stream) {
    ArvBuffer *b = arv_stream_try_pop_buffer(cam->stream);
    if (!b) break;
    take_whole(cam, b);
  }
  if (!cam->next) return false;
  fill_info(cam->next, info);
  return true;
}

bool frames_begin(Camera *cam, FrameInfo *info) {
  if (!cam->next) return false;
  if (cam->heldData) frames_end(cam);
  cam->held = cam->next;
  cam->next = nullptr;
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
  guint64 completed = 0, failures = 0, underruns = 0;
  if (cam->stream) arv_stream_get_statistics(cam->stream, &completed, &failures, &underruns);
  return cam->completedBefore + completed;
}

uint64_t frames_dropped(Camera *cam) {
  guint64 completed = 0, failures = 0, underruns = 0;
  if (cam->stream) arv_stream_get_statistics(cam->stream, &completed, &failures, &underruns);
  return cam->incomplete + cam->underrunsBefore + underruns;
}

}  // namespace sim::cam
