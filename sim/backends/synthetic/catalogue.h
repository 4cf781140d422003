// catalogue.h: the simulated systems (1 to 8): their features, data and test patterns.
#pragma once

#include <cstdint>

#include "backend.h"
#include "feature_types.h"

namespace sim {

// Features only the simulated systems have.
constexpr uint32_t kTypeTestPattern = 0x400101;
constexpr uint32_t kTypeLineScanMode = 0x400009;
constexpr uint32_t kTypeLineRate = 0x400017;
constexpr uint32_t kTypeLineTrigger = 0x400044;
constexpr uint32_t kInfoSensorTemp = 0x500001;
constexpr uint32_t kInfoFirmwareBuild = 0x500003;

// Enumeration values (standard list 4).
constexpr uint32_t kPatGradient = 0x100, kPatMovingBar = 0x101, kPatCheckerboard = 0x102,
                   kPatNoise = 0x104, kPatUploaded = 0x105;
constexpr uint32_t kFmtMono8 = 0x200, kFmtMono16 = 0x201;

// A simulated system: what the shared layer sees, and how its data is made.
struct SyntheticDef {
  SystemDesc desc;
  uint32_t kind;  // 3 image, 5 plain data
  uint32_t bitsPerElement, elementsPerPixel;
  uint32_t pixelFormat, layout;
  bool lineScan;
};

// The catalogue entry of a system id, or null; entries by index for listing (null past the end).
const SyntheticDef *catalogue_find(uint32_t systemId);
const SyntheticDef *catalogue_at(uint32_t index);

// Object id of the camera object a system's frame attributes name.
constexpr uint32_t kCameraObjectId = 4;

// Uploaded image size of system 1's output interface.
constexpr uint32_t kUploadWidth = 640, kUploadHeight = 480;

}  // namespace sim
