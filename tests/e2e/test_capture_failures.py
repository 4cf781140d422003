"""test_capture_failures.py: qor-capture when things go wrong: a full device, a file-size limit,
an unwritable or missing folder, a wait that times out, a library failure mid-run, Ctrl+C and
SIGTERM mid-run, and the dropped count against the library's statistics. Each is told, has its
exit status, prints the summary, and leaves no half-written file under a final name."""
import json
import os
import re
import resource
import signal
import subprocess
import unittest

import harness
from capture_readers import mono8

SMALL = ["-FrameRate=0", "-ROI=0,0,64,48"]  # 3072-byte frames
SMALL_FRAME = 64 * 48


def small_frame(n):
    return bytes((x + y + n) & 255 for y in range(48) for x in range(64))


class Mount:
    """A private tmpfs (needs the right to mount); `ok` false with the reason when refused."""

    def __init__(self, path, options):
        self.path, self.options, self.ok, self.reason = path, options, False, ""

    def __enter__(self):
        os.makedirs(self.path, exist_ok=True)
        r = subprocess.run(["mount", "-t", "tmpfs", "-o", self.options, "tmpfs", self.path],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)
        self.ok = r.returncode == 0
        self.reason = r.stdout.decode(errors="replace").strip()
        return self

    def __exit__(self, *exc):
        if self.ok:
            subprocess.run(["umount", self.path], timeout=30)


def leftovers(d):
    """Temporary files of the writer (".NAME.XXXXXX") still in the folder."""
    return [f for f in os.listdir(d) if f.startswith(".")]


class Failures(unittest.TestCase):
    def check_final_files(self, d, pattern_re, frame_of):
        """Every file under a final name is whole and holds its frame; returns how many."""
        names = sorted(f for f in os.listdir(d) if re.fullmatch(pattern_re, f))
        for name in names:
            with open(os.path.join(d, name), "rb") as f:
                self.assertEqual(f.read(), frame_of(int(re.search(r"\d+", name).group())), name)
        return len(names)

    def test_full_device(self):
        d = os.path.join(harness.workdir(self.id()), "mnt")
        with Mount(d, "size=16k") as m:
            if not m.ok:
                self.skipTest("cannot mount a tmpfs here: " + m.reason)
            r = harness.run("qor-capture", ["s1"] + SMALL + ["-n", "40", "--json", "-o",
                                                             os.path.join(d, "f%02d.raw")])
            self.assertEqual(3, r.rc, r)
            self.assertRegex(r.stderr, r"qor-capture: cannot write .*/f\d\d\.raw: "
                                       r"No space left on device")
            summary = json.loads(r.stdout)
            self.assertEqual(summary["status"], "file failure")
            self.assertEqual(summary["exit_status"], 3)
            whole = self.check_final_files(d, r"f\d\d\.raw", small_frame)
            self.assertEqual(whole, summary["frames_written"])
            self.assertTrue(0 < whole < 40, whole)
            self.assertEqual([], leftovers(d))

    def test_full_device_bmp(self):
        # The viewer's writer under the same full device: its failure is told the same way.
        d = os.path.join(harness.workdir(self.id()), "mnt")
        with Mount(d, "size=16k") as m:
            if not m.ok:
                self.skipTest("cannot mount a tmpfs here: " + m.reason)
            r = harness.run("qor-capture", ["s1", "-FrameRate=0", "-n", "3", "-o",
                                            os.path.join(d, "f%d.bmp")])
            self.assertEqual(3, r.rc, r)
            self.assertIn("No space left on device", r.stderr)
            self.assertEqual([], os.listdir(d))

    def test_file_size_limit(self):
        # RLIMIT_FSIZE with SIGXFSZ ignored: the write fails with EFBIG instead of a signal.
        d = harness.workdir(self.id())

        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (100000, 100000))

        p = subprocess.run([harness.program("qor-capture"), "s1", "-FrameRate=0", "-n", "2", "-o",
                            os.path.join(d, "f%d.raw")], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, env=harness.base_env(), preexec_fn=limit,
                           timeout=120)
        self.assertEqual(3, p.returncode, p.stderr)
        self.assertIn(b"/f0.raw: File too large", p.stderr)
        self.assertIn(b"0 frames written", p.stdout)
        self.assertEqual([], os.listdir(d))

    def test_unwritable_and_missing_folders(self):
        d = harness.workdir(self.id())
        missing = harness.run("qor-capture", ["s1", "-o", os.path.join(d, "no", "f.png")])
        self.assertEqual(3, missing.rc, missing)
        self.assertIn("/no/f.png: No such file or directory", missing.stderr)
        locked = os.path.join(d, "locked")
        if os.geteuid() == 0:
            # Permissions do not stop root: a read-only mount does.
            with Mount(locked, "ro,size=16k") as m:
                if not m.ok:
                    self.skipTest("cannot mount a read-only tmpfs as root: " + m.reason)
                r = harness.run("qor-capture", ["s1", "-o", os.path.join(locked, "f.png")])
                self.assertIn("/locked/f.png: Read-only file system", r.stderr)
        else:
            os.makedirs(locked)
            os.chmod(locked, 0o555)
            r = harness.run("qor-capture", ["s1", "-o", os.path.join(locked, "f.png")])
            self.assertIn("/locked/f.png: Permission denied", r.stderr)
        self.assertEqual(3, r.rc, r)
        self.assertIn("0 frames written", r.stdout)
        self.assertEqual([], os.listdir(locked))

    def test_wait_timeout(self):
        # No frame ever becomes ready: the time-out ends the run with status 4.
        d = harness.workdir(self.id())
        r = harness.run("qor-capture", ["s1", "-n", "3", "--timeout", "300", "-o",
                                        os.path.join(d, "f%d.png")],
                        env={"QORSIM_FAULTS": "InDInterfaceQueryReady=0"})
        self.assertEqual(4, r.rc, r)
        self.assertIn("qor-capture: no frame came within 300 ms", r.stderr)
        self.assertIn("0 frames written", r.stdout)
        self.assertIn(": wait timed out", r.stdout)

    def test_library_failure_mid_run(self):
        d = harness.workdir(self.id())
        r = harness.run("qor-capture", ["s1"] + SMALL + ["-n", "5", "-o",
                                                         os.path.join(d, "f%d.raw")],
                        env={"QORSIM_FAULTS": "InDInterfaceTransfer#3=5"})
        self.assertEqual(1, r.rc, r)
        self.assertIn("qor-capture: InDInterfaceTransfer failed: 5 - injected fault", r.stderr)
        self.assertIn("2 frames written", r.stdout)
        self.assertIn(": library failure", r.stdout)
        self.assertEqual(sorted(os.listdir(d)), ["f0.raw", "f1.raw"])

    def test_dropped_count_is_the_librarys(self):
        # A ring of one frame at 1000 frames/s and PNG writing: frames are lost, and the summary
        # says exactly as many as the library's statistics.
        d = harness.workdir(self.id())
        stats = os.path.join(d, "stats.json")
        r = harness.run("qor-capture", ["s1", "-FrameRate=1000", "-n", "40", "--json", "-o",
                                        os.path.join(d, "f%02d.png")],
                        env={"QORSIM_BUFFERS": "1", "QORSIM_STATS": stats})
        self.assertEqual(0, r.rc, r)
        summary = json.loads(r.stdout)
        library = harness.read_stats(stats)
        self.assertEqual(summary["frames_written"], 40)
        self.assertGreater(library["frames_dropped"], 0)
        self.assertEqual(summary["frames_dropped"], library["frames_dropped"])

    def test_stop_signals_mid_run(self):
        for sig, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
            with self.subTest(signal=sig):
                d = harness.workdir(self.id() + str(int(sig)))
                # An unbounded ring loses no frame, so file i holds frame i however slow.
                p = harness.Running("qor-capture", ["s1", "-FrameRate=50", "-n", "0", "--json",
                                                    "-o", os.path.join(d, "f%05d.pgm")],
                                    env={"QORSIM_BUFFERS": "0"})
                try:
                    harness.wait_for(lambda: len(os.listdir(d)) >= 3, timeout=60,
                                     what="three files")
                    p.proc.send_signal(sig)
                    rc = p.wait_exit(timeout=60)
                finally:
                    p.kill()
                self.assertEqual(status, rc, p.stdout + p.stderr)
                summary = json.loads(p.stdout)
                self.assertEqual(summary["status"], "interrupted")
                self.assertEqual(summary["exit_status"], status)
                header = b"P5\n640 480\n255\n"
                whole = self.check_final_files(d, r"f\d{5}\.pgm",
                                               lambda n: header + mono8(n))
                self.assertEqual(whole, summary["frames_written"])
                self.assertGreaterEqual(whole, 3)
                self.assertEqual([], leftovers(d))


if __name__ == "__main__":
    unittest.main()
