// feature_types.h: the feature types and units more than one backend describes, under one name each.
#pragma once

#include <cstdint>

#include "backend.h"

namespace sim {

// Interface types (standard lists 2, 11 and 12) that several backends offer.
constexpr uint32_t kTypePixelFormat = 0x400102;
constexpr uint32_t kTypeExposureTime = 0x400103;
constexpr uint32_t kTypeFrameRate = 0x400104;
constexpr uint32_t kTypeGain = 0x400105;
constexpr uint32_t kTypeRoi = 0x400106;
constexpr uint32_t kTypeWidth = 0x400107;
constexpr uint32_t kTypeHeight = 0x400108;
constexpr uint32_t kInfoFrameCounter = 0x500002;
constexpr uint32_t kInfoFramesDropped = 0x500004;

// Units (standard list 3): the code and name are shared, the factor belongs to the feature
// (the value in its finest unit = the value in this unit x factor).
constexpr UnitDesc unit_us(int64_t factor) { return {1, "us", factor}; }
constexpr UnitDesc unit_ms(int64_t factor) { return {2, "ms", factor}; }
constexpr UnitDesc unit_hz(int64_t factor) { return {3, "Hz", factor}; }
constexpr UnitDesc unit_mhz(int64_t factor) { return {4, "mHz", factor}; }
constexpr UnitDesc unit_db(int64_t factor) { return {5, "dB", factor}; }
constexpr UnitDesc unit_c(int64_t factor) { return {6, "C", factor}; }
constexpr UnitDesc unit_frames() { return {7, "frames", 1}; }
constexpr UnitDesc unit_px() { return {8, "px", 1}; }
constexpr UnitDesc unit_flag() { return {9, "flag", 1}; }
constexpr UnitDesc kNoUnit = {0, nullptr, 0};

}  // namespace sim
