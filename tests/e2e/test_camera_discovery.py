"""test_camera_discovery.py: the fake GigE Vision camera in the programs' device tree and search:
found by broadcast and by address, absent with QORSIM_CAMERAS=none, which prints exactly what
a run without any camera prints."""
import unittest

from fakecam import FakeCam
from harness import run

CAMERA_LINE = '  [10] Camera GigE Vision "Fake-QOR0001"'


class CameraDiscovery(unittest.TestCase):
    def test_tree_by_broadcast_by_address_and_none(self):
        without = run("qor-objtree", env={"QORSIM_CAMERAS": None}, timeout=60)
        with FakeCam():
            found = run("qor-objtree", env={"QORSIM_CAMERAS": None}, timeout=60)
            listed = run("qor-objtree", env={"QORSIM_CAMERAS": "127.0.0.1"}, timeout=60)
            none = run("qor-objtree", timeout=60)  # the harness's QORSIM_CAMERAS=none
        for r in (without, found, listed, none):
            self.assertEqual(r.rc, 0, r)
        self.assertIn(CAMERA_LINE, found.stdout)
        self.assertIn(CAMERA_LINE, listed.stdout)
        self.assertNotIn("GigE Vision", none.stdout)
        self.assertEqual(none.stdout, without.stdout)
        # The camera adds its own line and nothing else.
        kept = [l for l in found.stdout.splitlines() if not l.startswith(CAMERA_LINE)]
        self.assertEqual(kept, without.stdout.splitlines())

    def test_search_answers_serial_and_description(self):
        with FakeCam():
            r = run("qor-devinfo", ["-c", "Camera"], env={"QORSIM_CAMERAS": "127.0.0.1"},
                    timeout=60)
        self.assertEqual(r.rc, 0, r)
        block = r.stdout[r.stdout.index("Type:GigE Vision"):]
        self.assertIn("Name:Fake-QOR0001", block)
        self.assertIn("File:127.0.0.1", block)
        self.assertIn("Descript string:Aravis Fake, GigE Vision camera at 127.0.0.1 (system 16)",
                      block)
        self.assertIn("Serial number:QOR0001", block)


if __name__ == "__main__":
    unittest.main()
