"""fakecam.py: qor-fakecam for a test, started and stopped with bounded waits (tests that use it
hold ctest's gige_fake_camera lock: one fake camera can serve GVCP on lo at a time)."""
import os
import select
import subprocess
import time

from harness import program


class FakeCam:
    def __init__(self, serial="QOR0001"):
        self.serial = serial
        self.proc = None

    def __enter__(self):
        self.proc = subprocess.Popen([program("qor-fakecam"), "--serial", self.serial],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out, end = b"", time.monotonic() + 20
        while b"ready" not in out:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                self.stop()
                raise AssertionError("qor-fakecam did not start: %r" % out)
            chunk = os.read(self.proc.stdout.fileno(), 256)
            if not chunk:
                raise AssertionError("qor-fakecam ended at start: %r" % out)
            out += chunk
        return self

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def __exit__(self, *exc):
        self.stop()


def arv_control(feature):
    """The feature's value as Aravis' own tool reads it from the camera at 127.0.0.1."""
    p = subprocess.run(["arv-tool-0.8", "-a", "127.0.0.1", "control", feature],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)
    return p.stdout.decode("latin-1").strip()
