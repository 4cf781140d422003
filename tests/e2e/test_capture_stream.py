"""test_capture_stream.py: qor-capture -o - streams the library's frames to standard output, raw
or YUV4MPEG2, for Python and for GStreamer (fdsrc ! rawvideoparse); the summary goes to standard
error so that the stream stays only frames."""
import glob
import os
import pty
import select
import time
import shutil
import subprocess
import unittest

import harness
from capture_readers import mono8, png_decode

FRAME = 640 * 480


class Stream(unittest.TestCase):
    def test_raw_frames_into_python(self):
        r = subprocess.run([harness.program("qor-capture"), "s1", "-FrameRate=0", "-n", "5",
                            "--every", "2", "-o", "-"], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, env=harness.base_env(), timeout=120)
        self.assertEqual(0, r.returncode, r.stderr)
        self.assertEqual(len(r.stdout), 5 * FRAME)
        for i in range(5):
            self.assertEqual(r.stdout[i * FRAME:(i + 1) * FRAME], mono8(2 * i), "frame %d" % i)
        self.assertRegex(r.stderr.decode(), r"^5 frames written, 0 dropped, [0-9.]+ frames/s, "
                                            r"%d bytes, [0-9.]+ s: ok\n$" % (5 * FRAME))

    def test_y4m_header_and_frames(self):
        r = subprocess.run([harness.program("qor-capture"), "s1", "-FrameRate=12500mHz", "-n", "3",
                            "-o", "-", "--y4m"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           env=harness.base_env(), timeout=120)
        self.assertEqual(0, r.returncode, r.stderr)
        header = b"YUV4MPEG2 W640 H480 F12500:1000 Ip A1:1 Cmono\n"
        self.assertTrue(r.stdout.startswith(header), r.stdout[:80])
        body = r.stdout[len(header):]
        self.assertEqual(len(body), 3 * (6 + FRAME))
        for i in range(3):
            chunk = body[i * (6 + FRAME):(i + 1) * (6 + FRAME)]
            self.assertEqual(chunk[:6], b"FRAME\n")
            self.assertEqual(chunk[6:], mono8(i))

    def test_y4m_refuses_frames_it_cannot_hold(self):
        r = harness.run("qor-capture", ["s3", "-o", "-", "--y4m"])
        self.assertEqual(2, r.rc, r)
        self.assertIn("--y4m takes 8-bit grey frames; these are 16-bit grey", r.stderr)
        self.assertEqual("", r.stdout)

    @unittest.skipUnless(shutil.which("gst-launch-1.0"), "gst-launch-1.0 is not installed")
    def test_piped_into_gstreamer(self):
        d = harness.workdir(self.id())
        capture = subprocess.Popen([harness.program("qor-capture"), "s1", "-FrameRate=0", "-n",
                                    "4", "-o", "-"], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=harness.base_env())
        gst = subprocess.run(["gst-launch-1.0", "-q", "fdsrc", "fd=0", "!", "rawvideoparse",
                              "format=gray8", "width=640", "height=480", "framerate=0/1", "!",
                              "pngenc", "!", "multifilesink",
                              "location=" + os.path.join(d, "g%02d.png")],
                             stdin=capture.stdout, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=120)
        capture.stdout.close()
        _, err = capture.communicate(timeout=60)
        self.assertEqual(0, capture.returncode, err)
        self.assertEqual(0, gst.returncode, gst.stderr)
        files = sorted(glob.glob(os.path.join(d, "g*.png")))
        self.assertEqual(len(files), 4)
        for i, path in enumerate(files):
            self.assertEqual(png_decode(path)[4], mono8(i), path)

    def test_progress_line_only_on_a_terminal(self):
        # Standard error on a terminal: the line is redrawn in place ("\r") while frames come;
        # the summary still goes to standard output.
        master, slave = pty.openpty()
        d = harness.workdir(self.id())
        p = subprocess.Popen([harness.program("qor-capture"), "s1", "-FrameRate=20", "-n", "16",
                              "-o", os.path.join(d, "f%02d.raw")], stdout=subprocess.PIPE,
                             stderr=slave, env=harness.base_env())
        os.close(slave)
        seen, end = b"", time.monotonic() + 60
        while time.monotonic() < end:
            if not select.select([master], [], [], 1)[0]:
                continue
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the terminal's other end closed with the program
                break
            if not chunk:
                break
            seen += chunk
        os.close(master)
        out, _ = p.communicate(timeout=60)
        self.assertEqual(0, p.returncode, seen)
        lines = [l for l in seen.split(b"\r") if b"frames/s" in l]
        self.assertGreaterEqual(len(lines), 2, seen)
        self.assertRegex(lines[-1].decode(), r"^\d+ frames, [0-9.]+ frames/s, \d+ dropped")
        self.assertTrue(seen.endswith(b"\r\x1b[K"), seen[-40:])  # cleared at the end
        self.assertIn(b"16 frames written", out)


    def test_reader_that_goes_away(self):
        # The reader closes after the first bytes: a failed write, told and with status 3.
        capture = subprocess.Popen([harness.program("qor-capture"), "s1", "-FrameRate=0", "-n",
                                    "0", "-o", "-"], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=harness.base_env())
        capture.stdout.read(1000)
        capture.stdout.close()
        _, err = capture.communicate(timeout=60)
        self.assertEqual(3, capture.returncode, err)
        self.assertIn(b"qor-capture: cannot write to standard output: Broken pipe", err)
        self.assertIn(b"file failure", err)


if __name__ == "__main__":
    unittest.main()
