"""test_system_bmp_save_refusals.py: F2 to a name that cannot take the image (a pipe nobody
reads, a symbolic link, a folder that is not there) says why on the console and writes nothing;
the viewer goes on showing frames and ESC still ends it."""
import errno
import os
import re
import unittest

from harness import workdir
from system_bmp_helpers import Viewer, short_folder

REFUSAL = re.compile(r"Image not saved, ([^\n:]+): ([^\n]*)\n")


class BmpSaveRefusals(unittest.TestCase):
    def test_refused_names_are_reported_and_the_viewer_goes_on(self):
        logs = workdir(self.id())
        folder = short_folder(self)
        os.mkfifo(os.path.join(folder, "p.bmp"))
        with open(os.path.join(folder, "t.txt"), "wb") as f:
            f.write(b"keep")
        os.symlink("t.txt", os.path.join(folder, "l.bmp"))
        before = sorted(os.listdir(folder))
        # The first dialog opens in the program's folder; later ones in the last name's folder,
        # without its separator.
        cases = (("p.bmp", os.strerror(errno.ENXIO), "p.bmp"),
                 ("/l.bmp", os.strerror(errno.ELOOP), "l.bmp"),
                 ("/no/a.bmp", os.strerror(errno.ENOENT), "no/a.bmp"))
        with Viewer(folder) as v:
            try:
                for typed, reason, name in cases:
                    seen = len(REFUSAL.findall(v.proc.stdout))
                    # Frames must run again after the dialog: a save stuck in open() stops them.
                    v.choose(["F2"], typed)
                    out = v.proc.wait_output(lambda o: len(REFUSAL.findall(o)) > seen, 30,
                                             "the refusal of " + typed)
                    got = REFUSAL.findall(out)[seen]
                    self.assertEqual(got[0], reason)
                    said = os.path.join(folder, got[1])   # as it stands if absolute
                    self.assertEqual(os.path.realpath(said),
                                     os.path.realpath(os.path.join(folder, name)))
                    self.assertEqual(sorted(os.listdir(folder)), before)
                with open(os.path.join(folder, "t.txt"), "rb") as f:
                    self.assertEqual(f.read(), b"keep")
                self.assertEqual(v.quit(), 0)
            except BaseException:
                v.xvfb.screenshot(os.path.join(logs, "failure.png"))
                print(v.proc.stdout[-3000:])
                raise


if __name__ == "__main__":
    unittest.main()
