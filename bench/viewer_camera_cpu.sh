#!/usr/bin/env bash
# The viewer on the fake GigE Vision camera at 25 frames/s (its 512x512 Mono8 default): CPU of
# qor-system and of the X server together, per second and per frame shown, over a fixed time,
# on a private 800x600 8-bit Xvfb. qor-fakecam runs beside it (its CPU is the camera's, not
# counted).
#   bench/viewer_camera_cpu.sh [BUILD_DIR (build)] [SECONDS (10)]
# Use a build without sanitizers for figures worth quoting; no other fake camera may run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-10}
[ -x "$build/bin/qor-system" ] || { echo "missing $build/bin/qor-system" >&2; exit 1; }

. scripts/xvfb.sh
camera=
finish() {
  [ -n "$camera" ] && kill "$camera" 2>/dev/null && wait "$camera" 2>/dev/null || true
  xvfb_stop
}
trap finish EXIT
xvfb_start 8
"$build/bin/qor-fakecam" > /dev/null 2>&1 &
camera=$!

BUILD=$build SECONDS_RUN=$seconds XVFB_PID=$xvfb_pid python3 - <<'PY'
import os, select, subprocess, time

build, seconds, xvfb = os.environ["BUILD"], float(os.environ["SECONDS_RUN"]), int(os.environ["XVFB_PID"])
tick = os.sysconf("SC_CLK_TCK")
marker = b"!" * 21  # printed as each block is begun


def cpu(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick


time.sleep(0.5)  # the camera's ready line is not read here: give it its start
env = dict(os.environ, QORSIM_CAMERAS="127.0.0.1", ASAN_OPTIONS="detect_leaks=0")
viewer = subprocess.Popen([os.path.join(build, "bin", "qor-system"), "s16"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
os.set_blocking(viewer.stdout.fileno(), False)
out, t0 = b"", time.monotonic()
while out.count(marker) < 10:
    if time.monotonic() > t0 + 30 or viewer.poll() is not None:
        viewer.kill()
        raise SystemExit("the viewer showed no frames")
    if select.select([viewer.stdout], [], [], 0.5)[0]:
        out += viewer.stdout.read() or b""
start_frames, v0, x0, w0 = out.count(marker), cpu(viewer.pid), cpu(xvfb), time.monotonic()
while time.monotonic() < w0 + seconds:
    if select.select([viewer.stdout], [], [], 0.2)[0]:
        out += viewer.stdout.read() or b""
frames = out.count(marker) - start_frames
v, x, wall = cpu(viewer.pid) - v0, cpu(xvfb) - x0, time.monotonic() - w0
subprocess.run(["xdotool", "key", "Escape"], check=True, timeout=30)
try:
    viewer.wait(30)
except subprocess.TimeoutExpired:
    viewer.kill()
print("viewer on the fake camera: %.1f frames/s shown over %.0f s" % (frames / wall, wall))
print("CPU: qor-system %.1f%%, Xvfb %.1f%%, together %.1f%% of one core; %.2f ms a frame"
      % (100 * v / wall, 100 * x / wall, 100 * (v + x) / wall, 1000 * (v + x) / max(frames, 1)))
PY
