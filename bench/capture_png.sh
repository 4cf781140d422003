#!/usr/bin/env bash
# PNG writing of 640x480 grey frames: `qor-capture s1 -FrameRate=0 -n FRAMES -o DIR/%05d.png`
# against `gst-launch-1.0 filesrc ! rawvideoparse ! pngenc ! multifilesink` on the same frames
# (saved once from `qor-capture -o -`), rounds alternating, each timed whole (start to exit);
# MB/s of frame bytes, the median of the per-round ratios (target: at least 1.0x), and whether the
# two wrote the same files. Files go under TMPDIR (default /dev/shm, so the disk is not measured).
#   bench/capture_png.sh [BUILD_DIR (build-bench)] [FRAMES (500)] [ROUNDS (3)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
frames=${2:-500}
rounds=${3:-3}
[ -x "$build/bin/qor-capture" ] || { echo "missing $build/bin/qor-capture: run scripts/build $build" >&2; exit 1; }
command -v gst-launch-1.0 >/dev/null || { echo "gst-launch-1.0 is not installed" >&2; exit 1; }
[ -d /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

env -u QORSIM_FAULTS -u QORSIM_BUFFERS "$build/bin/qor-capture" s1 -FrameRate=0 -n "$frames" -o - \
  > "$work/frames.raw" 2>/dev/null

BUILD=$build FRAMES=$frames ROUNDS=$rounds WORK=$work python3 - <<'PY'
import filecmp, os, shutil, statistics, subprocess, time

build, frames, rounds, work = (os.environ["BUILD"], int(os.environ["FRAMES"]),
                               int(os.environ["ROUNDS"]), os.environ["WORK"])
env = {k: v for k, v in os.environ.items() if not k.startswith("QORSIM_")}
megabytes = frames * 640 * 480 / 1e6


def timed(args, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    t = time.monotonic()
    subprocess.run(args, stdout=subprocess.DEVNULL, env=env, check=True, timeout=600)
    return megabytes / (time.monotonic() - t)


def ours():
    return timed([os.path.join(build, "bin", "qor-capture"), "s1", "-FrameRate=0", "-n",
                  str(frames), "-o", os.path.join(work, "q", "%05d.png")], os.path.join(work, "q"))


def gstreamer():
    return timed(["gst-launch-1.0", "-q", "filesrc", "location=" + os.path.join(work, "frames.raw"),
                  "!", "rawvideoparse", "format=gray8", "width=640", "height=480",
                  "framerate=0/1", "!", "pngenc", "!", "multifilesink",
                  "location=" + os.path.join(work, "g", "%05d.png")], os.path.join(work, "g"))


ratios = []
for i in range(rounds):
    if i % 2:
        q, g = ours(), gstreamer()
    else:
        g, q = gstreamer(), ours()
    ratios.append(q / g)
    print("round %d: qor-capture %.1f MB/s, gst pngenc ! multifilesink %.1f MB/s, %.2fx"
          % (i + 1, q, g, q / g), flush=True)
names = sorted(os.listdir(os.path.join(work, "q")))
same = names == sorted(os.listdir(os.path.join(work, "g"))) and all(
    filecmp.cmp(os.path.join(work, "q", n), os.path.join(work, "g", n), shallow=False)
    for n in names)
print("median %.2fx (target at least 1.0x); %d files each, byte-identical: %s"
      % (statistics.median(ratios), len(names), "yes" if same else "no"))
PY
