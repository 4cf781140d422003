// device.h: an open GenICam camera: its Aravis handles, its features, its stream, its loss.
#pragma once

#include <arv.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "discovery.h"
#include "pixel_formats.h"
#include "ring.h"

namespace sim::cam {

enum FeatureKind { FEAT_INTEGER, FEAT_FLOAT, FEAT_ENUM };

struct EnumEntry {
  std::string name;
  int64_t value;   // the camera's own value
  uint32_t code;   // the library's enumeration code, unique across every feature
};

// One Integer, Float or Enumeration feature of the camera, read from its GenICam description.
struct Feature {
  std::string name;
  FeatureKind kind;
  bool writable;
  ArvGcNode *node;        // owned by the camera's GenICam document
  std::string unit;       // the camera's unit text ("" when it gives none)
  int64_t min, max, inc;  // in the fixed-point base: the value x scale for floats
  int64_t scale;          // floats: base value = value x scale; integers and enumerations: 1
  // Units for the library (unit 0 first); factor: base value = value in this unit x factor.
  std::string unitText[2];
  int64_t unitFactor[2];
  std::vector<EnumEntry> entries;
};

struct Camera {
  CameraId id;
  ArvCamera *arv;
  ArvDevice *device;               // borrowed from arv
  gulong lostHandler;
  std::atomic<bool> lost;          // set by Aravis' heartbeat thread or by camera_check
  int64_t lastHeardNs;             // when the stream last brought a buffer (or it started)
  int64_t lastProbeNs;
  int silentProbes;                // probes in a row without an answer
  std::vector<Feature> features;
  // The stream, while acquiring.
  ArvStream *stream;
  uint32_t buffers;
  bool acquiring;
  Ring *ring;                      // the system's ring of undelivered frames (frames_attach)
  uint64_t underrunsSeen;          // Aravis' underrun count of this stream already in the ring
  ArvBuffer *held;                 // the frame the client holds between begin and end
  const PixelMapping *heldFormat;
  const uint8_t *heldData;         // its bytes: in held, or in kept once the stream stopped
  uint64_t heldTimestampNs;
  std::vector<uint8_t> kept;       // a held frame's bytes when its stream went away under it
};

// Opens a camera found by discovery and reads its features; null with Aravis' words in why.
Camera *camera_open(const CameraId &id, std::string *why);
// Stops what runs, frees everything; no Aravis thread of this camera outlives it. Never waits
// on a camera that is gone.
void camera_close(Camera *cam);
// True once Aravis has reported the control channel lost (unplugged, off, network down).
bool camera_lost(const Camera *cam);
// Called while the client waits or asks: after a second without any buffer, asks the camera
// directly (at most once a second) whether it is still there, so a loss is seen in about two
// seconds instead of Aravis' heartbeat time-out. Returns camera_lost().
bool camera_check(Camera *cam);
// The stream brought a buffer: the camera is there.
void camera_heard(Camera *cam);
// The words of a lost camera's error, with its name.
std::string camera_lost_message(const Camera *cam);

}  // namespace sim::cam
