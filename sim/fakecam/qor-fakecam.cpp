// qor-fakecam: serves Aravis' GigE Vision fake camera, described by the project's own GenICam
// file, on a network interface until SIGINT or SIGTERM, so the camera path runs without hardware.
#include <arv.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char kUsage[] =
    "usage: qor-fakecam [--serial SERIAL] [--interface NAME] [--xml FILE]\n"
    "Serves a fake GigE Vision camera (found as Aravis-Fake-SERIAL) until SIGINT or SIGTERM.\n"
    "Defaults: serial QOR0001, interface lo, the GenICam file installed beside the tools.\n";

// The description ships in share/qorlib3-sdk beside bin/; the build tree has the same layout.
std::string default_xml() {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "qor-fakecam.xml";
  self[n] = '\0';
  std::string dir(self);
  dir = dir.substr(0, dir.rfind('/'));
  return dir + "/../share/qorlib3-sdk/qor-fakecam.xml";
}

// The values the description reads from plain memory, at the addresses it names.
void set_memory_defaults(ArvFakeCamera *fake) {
  const struct {
    uint32_t address;
    float value;
  } floats[] = {{0x2000, 0.0f}, {0x2004, 1.0f}, {0x2008, 41.5f}};
  for (const auto &f : floats) {
    uint32_t bits;
    std::memcpy(&bits, &f.value, 4);
    uint32_t be = __builtin_bswap32(bits);
    arv_fake_camera_write_memory(fake, f.address, 4, &be);
  }
  uint32_t black = __builtin_bswap32(16u);
  arv_fake_camera_write_memory(fake, 0x2010, 4, &black);
}

}  // namespace

int main(int argc, char **argv) {
  const char *serial = "QOR0001";
  const char *iface = "lo";
  std::string xml = default_xml();
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "qor-fakecam: %s needs a value\n%s", a, kUsage);
      return 2;
    }
    if (!std::strcmp(a, "--serial")) serial = argv[++i];
    else if (!std::strcmp(a, "--interface")) iface = argv[++i];
    else if (!std::strcmp(a, "--xml")) xml = argv[++i];
    else {
      std::fprintf(stderr, "qor-fakecam: unknown argument %s\n%s", a, kUsage);
      return 2;
    }
  }
  if (access(xml.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "qor-fakecam: cannot read the GenICam file %s\n", xml.c_str());
    return 1;
  }

  // Blocked before Aravis starts its threads, so only sigwait below receives them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  ArvGvFakeCamera *cam = arv_gv_fake_camera_new_full(iface, serial, xml.c_str());
  if (!cam || !arv_gv_fake_camera_is_running(cam)) {
    std::fprintf(stderr,
                 "qor-fakecam: the fake camera did not start on interface %s (is another one "
                 "already serving GVCP port 3956 there?)\n",
                 iface);
    if (cam) g_object_unref(cam);
    return 1;
  }
  set_memory_defaults(arv_gv_fake_camera_get_fake_camera(cam));
  std::printf("qor-fakecam: Aravis-Fake-%s ready on %s\n", serial, iface);
  std::fflush(stdout);

  int sig = 0;
  sigwait(&stop, &sig);
  g_object_unref(cam);
  std::printf("qor-fakecam: stopped (%s)\n", sig == SIGINT ? "SIGINT" : "SIGTERM");
  return 0;
}
