#!/usr/bin/env bash
# qor-capture's frame rate against the library's bridge loop alone: `qor-capture s1 -FrameRate=0
# -n FRAMES -o -` into /dev/null (frames/s from its JSON summary) and capture_bridge_loop (query,
# begin, transfer, end, as sim_delivery_bench), rounds alternating; prints each round and the
# median of the per-round ratios (target: at least 0.9x), with the CPU time per frame of each
# process (user + system, start-up included), which a loaded machine disturbs less.
#   bench/capture_fps.sh [BUILD_DIR (build-bench)] [FRAMES (2000)] [ROUNDS (5)]
# Use a release build without sanitizers for figures worth quoting.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
frames=${2:-2000}
rounds=${3:-5}
for p in qor-capture capture_bridge_loop; do
  [ -x "$build/bin/$p" ] || { echo "missing $build/bin/$p: run scripts/build $build" >&2; exit 1; }
done

BUILD=$build FRAMES=$frames ROUNDS=$rounds python3 - <<'PY'
import json, os, re, resource, statistics, subprocess

build, frames, rounds = os.environ["BUILD"], os.environ["FRAMES"], int(os.environ["ROUNDS"])
env = {k: v for k, v in os.environ.items() if not k.startswith("QORSIM_")}


def cpu_us_per_frame(before):
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return used * 1e6 / int(frames)


def capture():
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(os.devnull, "wb") as null:
        r = subprocess.run([os.path.join(build, "bin", "qor-capture"), "s1", "-FrameRate=0",
                            "-n", frames, "-o", "-", "--json"], stdout=null,
                           stderr=subprocess.PIPE, env=env, check=True, timeout=600)
    return json.loads(r.stderr)["frames_per_second"], cpu_us_per_frame(before)


def bridge():
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    r = subprocess.run([os.path.join(build, "bin", "capture_bridge_loop"), frames],
                       stdout=subprocess.PIPE, env=env, check=True, timeout=600)
    return (float(re.search(rb"([0-9.]+) frames/s", r.stdout).group(1)),
            cpu_us_per_frame(before))


ratios, cpu = [], []
for i in range(rounds):
    # Alternating which goes first keeps a drift of the machine's load out of the ratio.
    if i % 2:
        (c, cc), (b, bc) = capture(), bridge()
    else:
        (b, bc), (c, cc) = bridge(), capture()
    ratios.append(c / b)
    cpu.append((cc, bc))
    print("round %d: qor-capture -o - %.0f frames/s (%.1f us CPU a frame), bridge loop %.0f "
          "frames/s (%.1f us), %.2fx" % (i + 1, c, cc, b, bc, c / b), flush=True)
print("median %.2fx (target at least 0.90x); CPU a frame: qor-capture %.1f us, bridge loop %.1f us"
      % (statistics.median(ratios), statistics.median(x[0] for x in cpu),
         statistics.median(x[1] for x in cpu)))
PY
