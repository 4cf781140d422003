// camera_fixture.h: a fake GigE Vision camera served for one test and opened by its address.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "backends/camera/commands.h"
#include "backends/camera/device.h"
#include "backends/camera/features.h"
#include "backends/camera/frames.h"
#include "camera_fakecam.h"

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(helper_.ready()) << helper_.output();
    sim::cam::CameraId id{};
    id.deviceId = "127.0.0.1";
    id.model = "QorFakeCam";
    id.serial = "QOR0001";
    std::string why;
    cam_ = sim::cam::camera_open(id, &why);
    ASSERT_NE(nullptr, cam_) << why;
    sim::cam::frames_attach(cam_, &ring_);
  }
  void TearDown() override { sim::cam::camera_close(cam_); }

  const sim::cam::Feature &F(const char *name) {
    const sim::cam::Feature *f = sim::cam::feature_find(cam_, name);
    EXPECT_NE(nullptr, f) << name;
    static sim::cam::Feature none{};
    return f ? *f : none;
  }
  // The value as Aravis reads it from the camera, not through the backend.
  std::string Arv(const char *name) {
    GError *e = nullptr;
    const char *v = arv_device_get_string_feature_value(cam_->device, name, &e);
    std::string out = e ? std::string("error: ") + e->message : std::string(v ? v : "");
    g_clear_error(&e);
    return out;
  }
  double ArvFloat(const char *name) {
    GError *e = nullptr;
    double v = arv_device_get_float_feature_value(cam_->device, name, &e);
    g_clear_error(&e);
    return v;
  }
  int64_t ArvInt(const char *name) {
    GError *e = nullptr;
    int64_t v = arv_device_get_integer_feature_value(cam_->device, name, &e);
    g_clear_error(&e);
    return v;
  }
  uint32_t Code(const char *feature, const char *entry) {
    return sim::cam::enum_code(feature, entry);
  }

  FakeCam helper_{"QOR0001"};
  sim::Ring ring_;  // the system's ring, as the library gives one
  sim::cam::Camera *cam_ = nullptr;
};
