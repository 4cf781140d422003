// qor-fakecam: serves Aravis' GigE Vision fake camera, described by the project's own GenICam
// file, on a network interface until SIGINT or SIGTERM, so the camera path runs without hardware.
#include <arv.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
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

// Aravis' fake camera shares GVCP port 3956 with any other listener on the same address, and
// then neither answers reliably: a plain bind that fails tells that the port is taken.
bool gvcp_port_taken(const char *iface) {
  ifaddrs *all = nullptr;
  if (getifaddrs(&all) != 0) return false;
  bool taken = false;
  for (ifaddrs *a = all; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || std::strcmp(a->ifa_name, iface))
      continue;
    sockaddr_in at = *reinterpret_cast<sockaddr_in *>(a->ifa_addr);
    at.sin_port = htons(3956);
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 &&
        errno == EADDRINUSE)
      taken = true;
    if (fd >= 0) close(fd);
  }
  freeifaddrs(all);
  return taken;
}

// Aravis' fake camera fills only some formats (Mono8, Mono16, 8-bit Bayer, RGB8) and complains
// at every frame of the others: said once, the frames still flow with what the buffer held.
void quiet_unsupported(const gchar *domain, GLogLevelFlags level, const gchar *message,
                       gpointer) {
  static bool said = false;
  if (message && std::strstr(message, "Unsupported pixel format")) {
    if (!said)
      std::fprintf(stderr, "qor-fakecam: Aravis' fake camera does not draw this pixel format; "
                           "its frames keep the buffer's previous bytes\n");
    said = true;
    return;
  }
  g_log_default_handler(domain, level, message, nullptr);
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

  if (gvcp_port_taken(iface)) {
    std::fprintf(stderr,
                 "qor-fakecam: GVCP port 3956 on %s is already in use (another fake camera or "
                 "GigE Vision device server runs there); only one can serve it at a time\n",
                 iface);
    return 1;
  }

  g_log_set_handler(nullptr, G_LOG_LEVEL_CRITICAL, quiet_unsupported, nullptr);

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
