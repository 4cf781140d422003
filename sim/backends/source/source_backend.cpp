// source_backend.cpp: system 9, frames of the GStreamer pipeline in QORSIM_SOURCE, as a backend.
#include "source.h"

#include <cstdlib>

#include "feature_types.h"
#include "lists.h"

namespace sim {

namespace {
// Entries map names straight to library pixel format values, so the chosen value can go to the
// caps as it is; "Color24" selects RGB.
const EnumEntry kFormats[] = {{QORLIB3_PIXFMT_MONO8, "Mono8"},
                              {QORLIB3_PIXFMT_MONO16, "Mono16"},
                              {QORLIB3_PIXFMT_RGB, "Color24"}};
// The entry count 3 must match the length of kFormats.
const FeatureDesc kPixelFormat = {kTypePixelFormat, "PixelFormat", FEATURE_ENUM, true, 0, 0, 0,
                                  0, {kNoUnit, kNoUnit}, kFormats, 3, 0};
// 0: the source's own size.
const FeatureDesc kWidth = {kTypeWidth, "Width", FEATURE_SCALAR, true, 0, 8192, 0, 0,
                            {unit_px(), kNoUnit}, nullptr, 0, 0};
// Same range as Width: 0 up to 8192 pixels, where 0 keeps the source's own height.
const FeatureDesc kHeight = {kTypeHeight, "Height", FEATURE_SCALAR, true, 0, 8192, 0, 0,
                             {unit_px(), kNoUnit}, nullptr, 0, 0};
const FeatureDesc kCounter = {kInfoFrameCounter, "FrameCounter", FEATURE_INFO, false, 0, 0, 0, 0,
                              {unit_frames(), kNoUnit}, nullptr, 0, 0};
const FeatureDesc kDropped = {kInfoFramesDropped, "FramesDropped", FEATURE_INFO, false, 0, 0, 0,
                              0, {unit_frames(), kNoUnit}, nullptr, 0, 0};
// Read through source_info in mHz, so a source negotiated at 30 Hz reports 30000.
const FeatureDesc kRate = {kInfoSourceRate, "SourceRate", FEATURE_INFO, false, 0, 0, 0, 0,
                           {unit_mhz(1), kNoUnit}, nullptr, 0, 0};
// A flag: 0 while frames can still come, 1 once the stream ended.
const FeatureDesc kEnded = {kInfoStreamEnded, "StreamEnded", FEATURE_INFO, false, 0, 0, 0, 0,
                            {unit_flag(), kNoUnit}, nullptr, 0, 0};

// These lengths, 3 options and 4 infos, are repeated as counts in kDesc and must stay equal.
const FeatureDesc *const kOptions[] = {&kPixelFormat, &kWidth, &kHeight};
const FeatureDesc *const kInfos[] = {&kCounter, &kDropped, &kRate, &kEnded};

// One message serves both the absent-system note and the failure of open.
const char kNeedsSource[] =
    "system id 9 (SimSource) needs QORSIM_SOURCE, a GStreamer launch description of a source";

// The size and format come from the pipeline's negotiated caps.
const SystemDesc kDesc = {kSourceSystemId, "SimSource", 0, 0, kOptions, 3, kInfos, 4,
                          1, true, false, 0};

// Listed once QORSIM_SOURCE is set, so that the lists stay as they are without it.
bool publish() {
  // Static across calls, so the absent entry is added at most once however often the lists are
  // rebuilt without the variable.
  static bool noted = false;
  if (!source_configured()) {
    if (!noted) registry_add_absent(kSourceSystemId, kNeedsSource);
    noted = true;
    return false;
  }
  // The system is listed with this backend as its handler.
  registry_add_system(&kDesc, &kSourceBackend);
  return true;
}

// The variable may have gone since system 9 was listed.
int open(System *sys, ErrorData *err) {
  if (!source_configured())
    return SIM_FAIL(err, QORLIB3_ERR_UNKNOWN_SYSTEM, "%s", kNeedsSource);
  return source_open(sys, err);
}

// The changed option's old state is not needed: source_options_changed rereads PixelFormat, Width
// and Height together and applies all three.
int set(System *sys, const OptionState &, ErrorData *) {
  source_options_changed(sys);
  return QORLIB3_OK;
}

// Each info type is passed through; source_info returns the value itself, so this never fails.
int info(System *sys, const FeatureDesc &f, int64_t *value, ErrorData *) {
  *value = source_info(sys, f.type);
  return QORLIB3_OK;
}

// Start and stop become play and pause; trigger is passed on so source_trigger can refuse it.
int command(System *sys, Command c, ErrorData *err) {
  switch (c) {
    case COMMAND_START:
      return source_play(sys, true, err);
    case COMMAND_STOP:
      return source_play(sys, false, err);
    case COMMAND_TRIGGER:
      return source_trigger(sys, err);
    case COMMAND_RESTART:
      return source_restart(sys, err);
  }
  // Any other command value is accepted and does nothing.
  return QORLIB3_OK;
}

// The shared copy slot passes no offset, so the open block's offset is handed on; source_copy then
// leaves out the row padding.
void copy(System *sys, uint64_t size, uint8_t *dest) {
  source_copy(sys, sys->block.offset, size, dest);
}

// Writes nothing, in line with kDesc's attribute count of 0.
void no_attribute(System *, uint32_t, uint32_t *, uint32_t *, uint32_t *) {}

}  // namespace

// The slot order matches kSyntheticBackend: source_start fills the init slot, so the pipeline
// plays when the system is initialised, and the output slots are null as kDesc offers no output.
const Backend kSourceBackend = {
    "source",      publish,      nullptr,          open,          source_close,
    source_start,  set,          info,             command,      source_geometry,
    source_ready,  source_wait,  source_begin,     copy,         source_end,
    no_attribute,  nullptr,      nullptr,
};

}  // namespace sim
