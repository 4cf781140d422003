// catalogue.cpp: the simulated systems, with the options and infos each one offers.
#include "catalogue.h"

#include "qorlib3.h"

namespace sim {

namespace {
// UploadedImage is kept last so that a count of 4 over this array leaves it out.
const EnumEntry kPatterns[] = {{kPatGradient, "Gradient"},
                               {kPatMovingBar, "MovingBar"},
                               {kPatCheckerboard, "Checkerboard"},
                               {kPatNoise, "Noise"},
                               {kPatUploaded, "UploadedImage"}};
// These are this catalogue's own enumeration values, not library pixel formats; synthetic_geometry
// turns kFmtMono16 into 16 bits and the Mono16 pixel format.
const EnumEntry kFormats[] = {{kFmtMono8, "Mono8"}, {kFmtMono16, "Mono16"}};

// Scalars keep their value in the finest unit; the native unit is listed first.
const FeatureDesc kTestPattern = {kTypeTestPattern, "TestPattern", FEATURE_ENUM, true, 0, 0, 0,
                                  0, {kNoUnit, kNoUnit}, kPatterns, 5, 0};
// Shares kPatterns but with a count of 4, so the camera systems cannot select UploadedImage; only
// system 1 has the output interface that fills it.
const FeatureDesc kTestPatternNoUpload = {kTypeTestPattern, "TestPattern", FEATURE_ENUM, true,
                                          0, 0, 0, 0, {kNoUnit, kNoUnit}, kPatterns, 4, 0};
// Listed only in system 1's options, so only that system can switch to 16 bits.
const FeatureDesc kPixelFormat = {kTypePixelFormat, "PixelFormat", FEATURE_ENUM, true, 0, 0, 0,
                                  0, {kNoUnit, kNoUnit}, kFormats, 2, 0};
// Held in microseconds: 1000 to 1000000 with 20000 by default, that is 1 ms to 1 s with 20 ms by
// default; also offered in milliseconds at 1000 per unit.
const FeatureDesc kExposure = {kTypeExposureTime, "ExposureTime", FEATURE_SCALAR, true,
                               1000, 1000000, 20000, 0, {unit_us(1), unit_ms(1000)},
                               nullptr, 0, 0};
// Held in mHz with Hz listed first at 1000 each: 0 to 1000 Hz, 25 Hz by default. At 0,
// stream_rate_period gives period 0 and a frame is made whenever one is asked for.
const FeatureDesc kFrameRate = {kTypeFrameRate, "FrameRate", FEATURE_SCALAR, true,
                                0, 1000000, 25000, 0, {unit_hz(1000), unit_mhz(1)},
                                nullptr, 0, 0};
const FeatureDesc kGain = {kTypeGain, "Gain", FEATURE_SCALAR, true, 0, 48, 0, 0,
                           {unit_db(1), kNoUnit}, nullptr, 0, 0};
// No bounds here; synthetic_geometry takes the rectangle as the frame's size and its origin on the
// sensor.
const FeatureDesc kRoi = {kTypeRoi, "ROI", FEATURE_RECT, true, 0, 0, 0, 0, {kNoUnit, kNoUnit},
                          nullptr, 0, 0};
// The mode 0 to 3 picks the pattern through kByMode in pattern(): 0 gradient, 1 moving bar, 2
// checkerboard, 3 noise.
const FeatureDesc kLineScanMode = {kTypeLineScanMode, "LineScanMode", FEATURE_SCALAR, true,
                                   0, 3, 0, 0, {kNoUnit, kNoUnit}, nullptr, 0, 0};
// Lines per second; a block is sensorHeight lines, so 256 lines at the default 10240 Hz take 256 ×
// 1e9 / 10240 = 25000000 ns.
const FeatureDesc kLineRate = {kTypeLineRate, "LineRate", FEATURE_SCALAR, true,
                               100, 100000, 10240, 0, {unit_hz(1), kNoUnit}, nullptr, 0, 0};
// Only the values 0 and 1 are allowed.
const FeatureDesc kLineTrigger = {kTypeLineTrigger, "LineTrigger", FEATURE_SCALAR, true,
                                  0, 1, 0, 0, {kNoUnit, kNoUnit}, nullptr, 0, 0};

// Reported by synthetic.cpp as whole degrees between 38 and 43.
const FeatureDesc kTemp = {kInfoSensorTemp, "SensorTemp", FEATURE_INFO, false, 0, 0, 0, 0,
                           {unit_c(1), kNoUnit}, nullptr, 0, 0};
const FeatureDesc kCounter = {kInfoFrameCounter, "FrameCounter", FEATURE_INFO, false, 0, 0, 0, 0,
                              {unit_frames(), kNoUnit}, nullptr, 0, 0};
// A text info, unlike the numeric infos beside it.
const FeatureDesc kFirmware = {kInfoFirmwareBuild, "FirmwareBuild", FEATURE_INFO_TEXT, false,
                               0, 0, 0, 0, {kNoUnit, kNoUnit}, nullptr, 0, 0};

// Six entries, the option count given in system 1's entry.
const FeatureDesc *const kOptions1[] = {&kTestPattern, &kPixelFormat, &kExposure,
                                        &kFrameRate,   &kGain,        &kRoi};
// Used by systems 2, 3, 4 and 6 with a count of 2.
const FeatureDesc *const kOptionsCamera[] = {&kTestPatternNoUpload, &kFrameRate};
const FeatureDesc *const kOptionsData[] = {&kFrameRate};
const FeatureDesc *const kOptionsLine[] = {&kLineScanMode, &kLineRate, &kLineTrigger};

// Three entries for system 1; the camera list holds only the frame counter.
const FeatureDesc *const kInfos1[] = {&kTemp, &kCounter, &kFirmware};
const FeatureDesc *const kInfosCamera[] = {&kCounter};

//  desc: id, name, sensor, options, infos, input controls, transfer control, output,
//  attributes; then kind, bits per element, elements per pixel, format, layout, line scan.
const SyntheticDef kSystems[] = {
    {{1, "SimMono8", 640, 480, kOptions1, 6, kInfos1, 3, 2, true, true, 3},
     QORLIB3_KIND_IMAGE, 8, 1, QORLIB3_PIXFMT_MONO8, QORLIB3_LAYOUT_PLANAR_MONO, false},
    {{2, "SimRaw8", 1024, 768, kOptionsCamera, 2, kInfosCamera, 1, 1, true, false, 0},
     QORLIB3_KIND_IMAGE, 8, 1, QORLIB3_PIXFMT_RAW8, QORLIB3_LAYOUT_PLANAR_MONO, false},
    {{3, "SimMono16", 640, 480, kOptionsCamera, 2, kInfosCamera, 1, 1, true, false, 0},
     QORLIB3_KIND_IMAGE, 16, 1, QORLIB3_PIXFMT_MONO16, QORLIB3_LAYOUT_PLANAR_MONO, false},
    {{4, "SimColor24", 640, 480, kOptionsCamera, 2, kInfosCamera, 1, 1, true, false, 0},
     QORLIB3_KIND_IMAGE, 8, 3, QORLIB3_PIXFMT_RGB, QORLIB3_LAYOUT_BGR_PACKED, false},
    {{5, "SimDataDevice", 4096, 1, kOptionsData, 1, kInfosCamera, 1, 1, true, false, 0},
     5, 8, 1, 0, 0, false},
    {{6, "SimMinimal", 320, 240, kOptionsCamera, 2, nullptr, 0, 0, false, false, 0},
     QORLIB3_KIND_IMAGE, 8, 1, QORLIB3_PIXFMT_MONO8, QORLIB3_LAYOUT_PLANAR_MONO, false},
    {{8, "SimLineScan", 2048, 256, kOptionsLine, 3, nullptr, 0, 0, true, false, 0},
     QORLIB3_KIND_IMAGE, 8, 1, QORLIB3_PIXFMT_MONO8, QORLIB3_LAYOUT_PLANAR_MONO, true},
};
// Seven entries with no id 7, so ids and indexes differ: index 6 is system 8.
constexpr uint32_t kSystemCount = sizeof(kSystems) / sizeof(kSystems[0]);
}  // namespace

// A linear search over the seven entries; an id such as 7 or 9 gives null.
const SyntheticDef *catalogue_find(uint32_t systemId) {
  for (const SyntheticDef &s : kSystems)
    if (s.desc.id == systemId) return &s;
  return nullptr;
}

// Null past the end is what stops publish's listing loop.
const SyntheticDef *catalogue_at(uint32_t index) {
  return index < kSystemCount ? &kSystems[index] : nullptr;
}

}  // namespace sim
