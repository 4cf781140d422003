// camera_features_test.cpp: each feature kind of the fake camera read, set and stepped through
// the backend and read back through Aravis; refused writes; the control table's choice.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "camera_fixture.h"

namespace {

using namespace sim::cam;

// Each case gives a feature's expected kind and writability. Floats are held in fixed point, so
// their limits are integers too: ExposureTime runs from 10 to 1000000 whole microseconds.
TEST_F(CameraTest, FeaturesOfEachKindAreFound) {
  struct Case {
    const char *name;
    FeatureKind kind;
    bool writable;
    int64_t min, max, inc;
  } cases[] = {
      {"Width", FEAT_INTEGER, true, 8, 2048, 4},
      {"OffsetY", FEAT_INTEGER, true, 0, 2040, 2},
      {"SensorWidth", FEAT_INTEGER, false, 0, 0, 0},
      {"ExposureTime", FEAT_FLOAT, true, 10, 1000000, 1},           // whole microseconds
      {"Gain", FEAT_FLOAT, true, 0, 2400, 1},                       // hundredths of a dB
      {"AcquisitionFrameRate", FEAT_FLOAT, true, 100, 1000000, 1},  // mHz
      {"DeviceTemperature", FEAT_FLOAT, false, 0, 0, 0},
      {"PixelFormat", FEAT_ENUM, true, 0, 0, 0},
      {"TriggerMode", FEAT_ENUM, true, 0, 0, 0},
  };
  for (const Case &c : cases) {
    const Feature &f = F(c.name);
    EXPECT_EQ(c.kind, f.kind) << c.name;
    EXPECT_EQ(c.writable, f.writable) << c.name;
    // Read-only features and enumerations carry zeros for min, max and increment in the table, and
    // those zeros are never compared.
    if (!c.writable || c.kind == FEAT_ENUM) continue;
    EXPECT_EQ(c.min, f.min) << c.name;
    EXPECT_EQ(c.max, f.max) << c.name;
    EXPECT_EQ(c.inc, f.inc) << c.name;
  }
  EXPECT_EQ("us", F("ExposureTime").unitText[0]);
  EXPECT_EQ("ms", F("ExposureTime").unitText[1]);
  // The second unit's factor converts it to the first unit: 1 ms is 1000 us, and 1 dB is 100 of
  // the 0.01 dB units.
  EXPECT_EQ(1000, F("ExposureTime").unitFactor[1]);
  EXPECT_EQ("0.01 dB", F("Gain").unitText[0]);
  EXPECT_EQ("dB", F("Gain").unitText[1]);
  EXPECT_EQ(100, F("Gain").unitFactor[1]);
  // Of these 13 entries, Mono12Packed and YUV422_8 are refused on write further down.
  EXPECT_EQ(13u, F("PixelFormat").entries.size());
  EXPECT_EQ("Mono8", F("PixelFormat").entries[0].name);  // in the description's order
}

TEST_F(CameraTest, SetAndStepReachTheCamera) {
  std::string why;
  // Integer: a step moves by the increment; a set lands as given.
  ASSERT_TRUE(feature_set(cam_, F("Width"), 512, &why)) << why;
  // Width's increment is 4: 512 plus one step is 516, and three steps down from there is 516 - 12
  // = 504.
  ASSERT_TRUE(feature_step(cam_, F("Width"), 1, &why)) << why;
  EXPECT_EQ(516, ArvInt("Width"));
  ASSERT_TRUE(feature_step(cam_, F("Width"), -3, &why)) << why;
  EXPECT_EQ(504, ArvInt("Width"));
  // A step this large would go far past the maximum, so it stops at 2048 instead of failing.
  ASSERT_TRUE(feature_step(cam_, F("Width"), 100000, &why)) << why;  // clamped
  EXPECT_EQ(2048, ArvInt("Width"));
  // Float in its fixed point: microseconds, hundredths of a dB.
  ASSERT_TRUE(feature_set(cam_, F("ExposureTime"), 5000, &why)) << why;
  EXPECT_DOUBLE_EQ(5000, ArvFloat("ExposureTime"));
  // Gain is in hundredths: 1250 is written to the camera as 12.5 dB and read back through the
  // backend as 1250.
  ASSERT_TRUE(feature_set(cam_, F("Gain"), 1250, &why)) << why;
  EXPECT_DOUBLE_EQ(12.5, ArvFloat("Gain"));
  int64_t v = 0;
  ASSERT_TRUE(feature_get(cam_, F("Gain"), &v, &why)) << why;
  EXPECT_EQ(1250, v);
  ASSERT_TRUE(feature_get(cam_, F("DeviceTemperature"), &v, &why)) << why;
  // A read-only float in the same fixed point: 4150 matches the 41.5 C that the library-level test
  // reads rounded to 42.
  EXPECT_EQ(4150, v);
  // Enumeration: next entry, wrapping.
  ASSERT_TRUE(feature_set(cam_, F("TriggerMode"), Code("TriggerMode", "Off"), &why)) << why;
  ASSERT_TRUE(feature_step(cam_, F("TriggerMode"), 1, &why)) << why;
  EXPECT_EQ("On", Arv("TriggerMode"));
  ASSERT_TRUE(feature_step(cam_, F("TriggerMode"), 1, &why)) << why;
  EXPECT_EQ("Off", Arv("TriggerMode"));
  ASSERT_TRUE(feature_get(cam_, F("TriggerMode"), &v, &why)) << why;
  // The backend reports enumerations by code rather than by name, so the read value is compared
  // with Off's code.
  EXPECT_EQ(Code("TriggerMode", "Off"), v);
}

TEST_F(CameraTest, PixelFormatStepsOverWhatTheLibraryCannotDeliver) {
  std::string why;
  ASSERT_TRUE(feature_set(cam_, F("PixelFormat"), Code("PixelFormat", "BGR8"), &why)) << why;
  ASSERT_TRUE(feature_step(cam_, F("PixelFormat"), 1, &why)) << why;
  EXPECT_EQ("Mono8", Arv("PixelFormat"));  // Mono12Packed and YUV422_8 passed over, wrapped
}

TEST_F(CameraTest, RefusedWritesNameTheFeatureAndKeepAravisWords) {
  struct Case {
    const char *feature;
    int64_t value;
    const char *words;  // part of the message
    bool aravis;        // the rest of the message is Aravis' own
  } cases[] = {
      {"Width", 5000, "Width: ", true},
      {"Gain", 3000, "Gain: ", true},
      {"ExposureTime", 1, "ExposureTime: ", true},
      {"SensorWidth", 100, "SensorWidth: the feature is read-only", false},
      {"TriggerMode", 12345, "TriggerMode: 12345 is not one of its entries", false},
  };
  // Each case reads the value before and after the refused write, and equal values show the
  // refusal left the camera unchanged. Width 5000 is above 2048, Gain 3000 is above 2400 and
  // ExposureTime 1 is below 10.
  for (const Case &c : cases) {
    std::string why;
    int64_t before = 0, after = 0;
    ASSERT_TRUE(feature_get(cam_, F(c.feature), &before, &why)) << why;
    EXPECT_FALSE(feature_set(cam_, F(c.feature), c.value, &why)) << c.feature;
    EXPECT_NE(std::string::npos, why.find(c.words)) << why;
    // Out-of-range refusals pass Aravis' message through after the backend's feature prefix. The
    // read-only and unknown-code refusals are worded entirely by the backend.
    if (c.aravis) {
      // Aravis' own words follow, naming the feature again and the limit.
      EXPECT_NE(std::string::npos, why.find(std::string("[") + c.feature + "]")) << why;
      EXPECT_NE(std::string::npos, why.find("allowed")) << why;
    }
    ASSERT_TRUE(feature_get(cam_, F(c.feature), &after, &why)) << why;
    EXPECT_EQ(before, after) << c.feature;
  }
  // Both entries are listed in the PixelFormat table but refused on write; the message names the
  // entry, and the camera keeps Mono8.
  for (const char *packed : {"Mono12Packed", "YUV422_8"}) {
    std::string why;
    EXPECT_FALSE(feature_set(cam_, F("PixelFormat"), Code("PixelFormat", packed), &why));
    EXPECT_NE(std::string::npos, why.find(std::string("PixelFormat: ") + packed)) << why;
    EXPECT_EQ("Mono8", Arv("PixelFormat"));
  }
}

// The same entry name under two features gets two different codes, while asking twice for the same
// pair gives the same code.
TEST_F(CameraTest, EnumerationCodesAreUniqueAcrossFeatures) {
  EXPECT_NE(Code("TriggerMode", "Off"), Code("GainAuto", "Off"));
  EXPECT_EQ(Code("TriggerMode", "Off"), Code("TriggerMode", "Off"));
  std::set<uint32_t> seen;
  size_t entries = 0;
  for (const Feature &f : cam_->features)
    for (const EnumEntry &x : f.entries) {
      entries++;
      seen.insert(x.code);
      EXPECT_STREQ(x.name.c_str(), enum_code_name(x.code));
      EXPECT_GE(x.code, kFirstEnumCode);
    }
  // Every entry's code goes into a set, so a set as large as the entry count means no two entries
  // in any feature share a code. Each code also maps back to its own name and is at or above
  // kFirstEnumCode.
  EXPECT_EQ(entries, seen.size());
}

TEST_F(CameraTest, ControlTableHoldsWhatAnOperatorChangesAndWatches) {
  std::vector<std::string> options, infos;
  // Both lists are compared in order, so the table's ordering is checked as well as its
  // membership.
  for (const Feature *f : features_table_options(cam_)) options.push_back(f->name);
  for (const Feature *f : features_table_infos(cam_)) infos.push_back(f->name);
  const std::vector<std::string> wantOptions = {
      "PixelFormat", "OffsetX", "OffsetY", "Width", "Height", "BinningHorizontal",
      "BinningVertical", "AcquisitionMode", "AcquisitionFrameRate", "ExposureTime", "Gain",
      "GainAuto", "TriggerMode", "TriggerSource", "TriggerSelector", "TriggerActivation"};
  EXPECT_EQ(wantOptions, options);  // BlackLevel and Gamma are beyond the bound
  EXPECT_EQ((std::vector<std::string>{"DeviceTemperature", "SensorWidth", "SensorHeight",
                                      "PayloadSize"}),
            infos);
}

TEST_F(CameraTest, SoftwareTriggerIsAcceptedWithTriggerModeOff) {
  std::string why;
  ASSERT_TRUE(feature_set(cam_, F("TriggerMode"), Code("TriggerMode", "Off"), &why)) << why;
  // The software trigger command succeeds even though the camera is not in triggered mode.
  EXPECT_TRUE(command_trigger(cam_, &why)) << why;
}

}  // namespace
