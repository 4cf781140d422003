"""test_camera_viewer_gui.py: qor-system s16 under Xvfb on the fake GigE Vision camera: a start-up
override reaches the camera, its frames reach the screen, a control-table edit reaches the camera
(read back by Aravis' own tool), ESC ends the run."""
import os
import unittest

from fakecam import FakeCam, arv_control
from harness import Running, Xvfb, workdir
from viewer_gui import SCREEN_H, SCREEN_W, probe

FRAME = "LineSize:512\n"  # printed by every read of a 512-pixel-wide frame


class CameraViewer(unittest.TestCase):
    def test_frames_on_screen_edit_reaches_the_camera_then_escape(self):
        d = workdir(self.id())
        with FakeCam(), Xvfb(SCREEN_W, SCREEN_H) as x:
            run = Running("qor-system", ["s16", "-ExposureTime=5000"], display=x.display,
                          env={"QORSIM_CAMERAS": "127.0.0.1"})
            try:
                out = run.wait_output(lambda o: o.count(FRAME) >= 3, timeout=60, what="3 frames")
                self.assertRegex(out, r"ExposureTime\s+0:\(\d+\) <SCALAR> 5000 ")
                probe(x, run)
                shot = x.screenshot(os.path.join(d, "camera.png"))
                # The fake camera's ramp: many grey levels inside the frame's 512x350 on screen.
                levels = {shot.pixel(px, py)[0] for py in range(20, 340, 16)
                          for px in range(10, 500, 16)}
                self.assertGreater(len(levels), 20, "no camera picture on the screen")
                # The first row is PixelFormat, the second ExposureTime: one step up.
                x.keys("Down", "Right")
                probe(x, run)
                x.keys("Escape")
                rc = run.wait_exit(60)
            finally:
                run.kill()
            self.assertEqual(rc, 0, run.stdout)
            self.assertIn("ExposureTime = 5001", arv_control("ExposureTime"))


if __name__ == "__main__":
    unittest.main()
