#!/usr/bin/env bash
# PNG writing of 640x480 grey frames: `qor-capture s1 -FrameRate=0 -n FRAMES -o DIR/%05d.png`
# against `gst-launch-1.0 filesrc ! rawvideoparse ! pngenc ! multifilesink` on the same frames
# (saved once from `qor-capture -o -`), rounds alternating, each timed whole (start to exit);
# MB/s of frame bytes (and MB per CPU second of the process, which a loaded machine disturbs
# less), the median of the per-round ratios (target: at least 1.0x), and whether the two wrote
# the same files. Files go under TMPDIR (default /dev/shm, so the disk is not measured).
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
import filecmp, os, resource, shutil, statistics, subprocess, time

build, frames, rounds, work = (os.environ["BUILD"], int(os.environ["FRAMES"]),
                               int(os.environ["ROUNDS"]), os.environ["WORK"])
env = {k: v for k, v in os.environ.items() if not k.startswith("QORSIM_")}
megabytes = frames * 640 * 480 / 1e6


def timed(args, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t = time.monotonic()
    subprocess.run(args, stdout=subprocess.DEVNULL, env=env, check=True, timeout=600)
    wall = time.monotonic() - t
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return megabytes / wall, megabytes / cpu


def ours():
    return timed([os.path.join(build, "bin", "qor-capture"), "s1", "-FrameRate=0", "-n",
                  str(frames), "-o", os.path.join(work, "q", "%05d.png")], os.path.join(work, "q"))


def gstreamer():
    return timed(["gst-launch-1.0", "-q", "filesrc", "location=" + os.path.join(work, "frames.raw"),
                  "!", "rawvideoparse", "format=gray8", "width=640", "height=480",
                  "framerate=0/1", "!", "pngenc", "!", "multifilesink",
                  "location=" + os.path.join(work, "g", "%05d.png")], os.path.join(work, "g"))


ratios, cpu = [], []
for i in range(rounds):
    if i % 2:
        (q, qc), (g, gc) = ours(), gstreamer()
    else:
        (g, gc), (q, qc) = gstreamer(), ours()
    ratios.append(q / g)
    cpu.append(qc / gc)
    print("round %d: qor-capture %.1f MB/s (%.1f MB per CPU second), gst pngenc ! multifilesink "
          "%.1f MB/s (%.1f), %.2fx" % (i + 1, q, qc, g, gc, q / g), flush=True)
names = sorted(os.listdir(os.path.join(work, "q")))
same = names == sorted(os.listdir(os.path.join(work, "g"))) and all(
    filecmp.cmp(os.path.join(work, "q", n), os.path.join(work, "g", n), shallow=False)
    for n in names)
print("median %.2fx (target at least 1.0x), per CPU second %.2fx; %d files each, "
      "byte-identical: %s" % (statistics.median(ratios), statistics.median(cpu), len(names),
                              "yes" if same else "no"))
PY
