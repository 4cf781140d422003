"""test_capture_files.py: qor-capture's image files hold the library's deterministic frames, read
back by outside readers (Python's zlib/struct PNG decoding, ImageMagick) pixel for pixel."""
import os
import unittest

import harness
from capture_readers import colour_rgb, magick, mono8, mono16_be, png_decode


def capture(test, args, env=None):
    d = harness.workdir(test.id())
    r = harness.run("qor-capture", args, env=env, timeout=120)
    return d, r


class Files(unittest.TestCase):
    def run_in(self, d, args, env=None):
        r = harness.run("qor-capture", args, env=env, timeout=120)
        return r, sorted(os.listdir(d))

    def test_formats_hold_the_frames(self):
        # (system, extra arguments, pattern, check(path, n)): each file i holds frame n = i.
        def png_grey(path, n):
            w, h, depth, colour, pixels = png_decode(path)
            self.assertEqual((w, h, depth, colour), (640, 480, 8, 0))
            self.assertEqual(pixels, mono8(n))
            self.assertEqual(magick(path, "gray"), mono8(n))

        def png_grey16(path, n):
            w, h, depth, colour, pixels = png_decode(path)
            self.assertEqual((w, h, depth, colour), (640, 480, 16, 0))
            self.assertEqual(pixels, mono16_be(n))

        def png_colour(path, n):
            w, h, depth, colour, pixels = png_decode(path)
            self.assertEqual((w, h, depth, colour), (640, 480, 8, 2))
            self.assertEqual(pixels, colour_rgb(n))
            self.assertEqual(magick(path, "rgb"), colour_rgb(n))

        def pgm16(path, n):
            self.assertEqual(magick(path, "gray", 16), mono16_be(n))

        def ppm(path, n):
            self.assertEqual(magick(path, "rgb"), colour_rgb(n))

        def bmp_grey(path, n):
            self.assertEqual(magick(path, "gray"), mono8(n))

        def bmp_grey16(path, n):  # the high byte of v * 257 is v
            self.assertEqual(magick(path, "gray"), mono8(n))

        def bmp_colour(path, n):
            self.assertEqual(magick(path, "rgb"), colour_rgb(n))

        def raw(path, n):
            with open(path, "rb") as f:
                self.assertEqual(f.read(), mono8(n))

        cases = [
            ("s1", "f-%02d.png", png_grey),
            ("s3", "g-%02d.png", png_grey16),
            ("s4", "c-%02d.png", png_colour),
            ("s3", "g-%02d.pgm", pgm16),
            ("s4", "c-%02d.ppm", ppm),
            ("s1", "b-%02d.bmp", bmp_grey),
            ("s3", "b-%02d.BMP", bmp_grey16),
            ("s4", "b-%02d.bmp", bmp_colour),
            ("s1", "r-%02d.raw", raw),
        ]
        for system, pattern, check in cases:
            with self.subTest(system=system, pattern=pattern):
                d = harness.workdir(self.id() + system + pattern)
                r, files = self.run_in(d, [system, "-FrameRate=0", "-n", "3", "-o",
                                           os.path.join(d, pattern)])
                self.assertEqual(0, r.rc, r)
                self.assertEqual(files, [pattern % i for i in range(3)], "and nothing else")
                self.assertRegex(r.stdout, r"^3 frames written, 0 dropped, [0-9.]+ frames/s, "
                                           r"\d+ bytes, [0-9.]+ s: ok\n$")
                for i in range(3):
                    check(os.path.join(d, pattern % i), i)

    def test_every_and_region(self):
        d = harness.workdir(self.id())
        r, files = self.run_in(d, ["s1", "-FrameRate=0", "-ROI=8,16,100,50", "--every", "3",
                                   "-n", "3", "-o", os.path.join(d, "e%d.png")])
        self.assertEqual(0, r.rc, r)
        self.assertEqual(files, ["e0.png", "e1.png", "e2.png"])
        for i in range(3):
            w, h, _, _, pixels = png_decode(os.path.join(d, "e%d.png" % i))
            self.assertEqual((w, h), (100, 50))
            n = 3 * i  # one frame in three is kept
            want = bytes((x + 8 + y + 16 + n) & 255 for y in range(50) for x in range(100))
            self.assertEqual(pixels, want, "file %d" % i)

    def test_odd_sizes(self):
        # 13 pixels a row: BMP rows are padded to 4 bytes, PNG and PGM rows are not.
        want = [bytes((x + 3 + y + 5 + n) & 255 for y in range(9) for x in range(13))
                for n in range(2)]
        for pattern in ("o%d.png", "o%d.bmp", "o%d.pgm", "o%d.raw"):
            with self.subTest(pattern=pattern):
                d = harness.workdir(self.id() + pattern)
                r, files = self.run_in(d, ["s1", "-FrameRate=0", "-ROI=3,5,13,9", "-n", "2",
                                           "-o", os.path.join(d, pattern)])
                self.assertEqual(0, r.rc, r)
                for n in range(2):
                    path = os.path.join(d, pattern % n)
                    if pattern.endswith(".raw"):
                        with open(path, "rb") as f:
                            self.assertEqual(f.read(), want[n])
                    else:
                        self.assertEqual(magick(path, "gray"), want[n])

    def test_bytes_in_summary_are_the_files(self):
        d = harness.workdir(self.id())
        r, files = self.run_in(d, ["s1", "-FrameRate=0", "-n", "4", "-o",
                                   os.path.join(d, "f%d.pgm"), "--json"])
        self.assertEqual(0, r.rc, r)
        import json
        summary = json.loads(r.stdout)
        self.assertEqual(summary["frames_written"], 4)
        self.assertEqual(summary["frames_dropped"], 0)
        self.assertEqual(summary["status"], "ok")
        self.assertEqual(summary["exit_status"], 0)
        self.assertEqual(summary["bytes"], sum(os.path.getsize(os.path.join(d, f)) for f in files))

    def test_output_refusals(self):
        # Told before the library starts: nothing written, status 2.
        d = harness.workdir(self.id())
        cases = [
            (["s1", "-n", "2", "-o", os.path.join(d, "same.png")], "needs a frame number"),
            (["s1", "-o", os.path.join(d, "f%d.jpg")], "the extension names no format"),
            (["s1", "-n", "2", "-o", os.path.join(d, "f%s.png")], "only one %d"),
            (["s1", "-n", "2", "-o", os.path.join(d, "f%d%d.png")], "one frame number only"),
            (["s1", "-o", os.path.join(d, "f.png"), "--y4m"], "--y4m is for -o -"),
            (["-n", "2", "-o", os.path.join(d, "f%d.png")], "no system given"),
            (["s1", "--bogus"], "unknown argument \"--bogus\""),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                r = harness.run("qor-capture", args)
                self.assertEqual(2, r.rc, r)
                self.assertIn(message, r.stderr)
                self.assertIn("Try 'qor-capture --help'.", r.stderr)
                self.assertEqual("", r.stdout)
                self.assertEqual([], os.listdir(d))

    def test_frames_no_format_holds(self):
        # System 5's data is no image: refused for PNG before any file is made, fine as raw.
        d = harness.workdir(self.id())
        r, files = self.run_in(d, ["s5", "-FrameRate=0", "-o", os.path.join(d, "x.png")])
        self.assertEqual(2, r.rc, r)
        self.assertIn("no image this format holds", r.stderr)
        self.assertEqual([], files)
        r, files = self.run_in(d, ["s5", "-FrameRate=0", "-o", os.path.join(d, "x.raw")])
        self.assertEqual(0, r.rc, r)
        self.assertEqual(os.path.getsize(os.path.join(d, "x.raw")), 4096)
        r, files = self.run_in(d, ["s4", "-FrameRate=0", "-o", os.path.join(d, "c.pgm")])
        self.assertEqual(2, r.rc, r)
        self.assertIn("colour frames go into .ppm files", r.stderr)


if __name__ == "__main__":
    unittest.main()
