// camera_helper_test.cpp: qor-fakecam starts, answers, refuses a second copy and stops; discovery
// finds it, by broadcast and by address, and QORSIM_CAMERAS=none finds nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "backends/camera/discovery.h"
#include "camera_fakecam.h"
#include "sim_child.h"

namespace {

using sim::cam::CameraId;

TEST(FakeCamHelper, StartsReadyAndStopsOnEitherSignal) {
  for (int sig : {SIGTERM, SIGINT}) {
    FakeCam cam("QOR0001");
    ASSERT_TRUE(cam.ready()) << cam.output();
    EXPECT_NE(std::string::npos, cam.output().find("Aravis-Fake-QOR0001 ready on lo"));
    EXPECT_EQ(0, cam.Stop(sig));
    EXPECT_NE(std::string::npos, cam.output().find("stopped")) << cam.output();
  }
}

TEST(FakeCamHelper, SecondCopyOnTheSamePortSaysWhy) {
  FakeCam first("QOR0001");
  ASSERT_TRUE(first.ready());
  FakeCam second("QOR0002", 5000);
  EXPECT_FALSE(second.ready());
  EXPECT_EQ(1, second.Stop());
}

// Discovery runs once per process: each mode in a child of its own, the parent never loads it.
struct DiscoveryCase {
  const char *name;
  const char *cameras;  // QORSIM_CAMERAS, null = unset
  size_t found;
};

TEST(CameraDiscovery, ModesFindWhatTheyNameAndNothingElse) {
  FakeCam cam("QOR0001");
  ASSERT_TRUE(cam.ready()) << cam.output();
  const DiscoveryCase cases[] = {
      {"broadcast", nullptr, 1},
      {"none", "none", 0},
      {"address", "127.0.0.1", 1},
      {"absent address", "127.0.0.2", 0},
  };
  for (const DiscoveryCase &c : cases) {
    SCOPED_TRACE(c.name);
    int rc = InChild({}, [&] {
      if (c.cameras) setenv("QORSIM_CAMERAS", c.cameras, 1);
      else unsetenv("QORSIM_CAMERAS");
      const auto &all = sim::cam::discovery_cameras();
      CHILD_CHECK(sim::cam::discovery_done());
      // A broadcast on a busy host may also find other cameras: look for ours.
      size_t ours = 0;
      for (const CameraId &id : all) {
        if (id.serial != "QOR0001") continue;
        ours++;
        CHILD_CHECK(id.model == "QorFakeCam" || id.model == "Fake");
        CHILD_CHECK(id.vendor == "Aravis");
        CHILD_CHECK(!id.usb);
        CHILD_CHECK(id.address == "127.0.0.1");
        CHILD_CHECK(!id.firmware.empty());
      }
      CHILD_CHECK(ours == c.found);
      if (c.cameras && !std::strcmp(c.cameras, "127.0.0.2"))
        CHILD_CHECK(sim::cam::discovery_failures().size() == 1);
      // Asked again: the same list, no second discovery.
      CHILD_CHECK(&sim::cam::discovery_cameras() == &all);
      return 0;
    });
    EXPECT_EQ(0, rc);
  }
}

TEST(CameraDiscovery, NoneNeverDiscovers) {
  int rc = InChild({{"QORSIM_CAMERAS", "none"}}, [] {
    CHILD_CHECK(sim::cam::discovery_mode() == sim::cam::DISCOVER_NONE);
    CHILD_CHECK(sim::cam::discovery_cameras().empty());
    CHILD_CHECK(sim::cam::discovery_ms() == 0);
    return 0;
  });
  EXPECT_EQ(0, rc);
}

}  // namespace
