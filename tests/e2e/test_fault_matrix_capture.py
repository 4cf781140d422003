"""test_fault_matrix_capture.py: every library call of qor-capture failed once, for a capture to
standard output and for the controls listing (Op#n=5; the first call of each operation also =0
and =-1). No run may hang, die by a signal or show a sanitizer report; a run that ends with the
library status 1 shows the library's message for the failed call, and a run that ends with 0 has
its whole output when the call failed with 5: a call whose failure the capture rides over (the
dropped count at the end) changes no frame, and the listing shows a failed read with the
library's message where the value would be."""
import unittest

import fault_matrix as fm
import harness
from capture_readers import mono8

FRAMES = 3
CAPTURE = ["s1", "-FrameRate=0", "-ROI=0,0,64,48", "-n", str(FRAMES), "-o", "-"]
CONTROLS = ["s1", "-Gain=3", "--controls"]
STATUSES = {0, 1, 2, 3, 4}


def small_frame(n):
    return bytes((x + y + n) & 255 for y in range(48) for x in range(64))


def frames_ok(o):
    data = o.stdout.encode("latin-1")
    return data == b"".join(small_frame(n) for n in range(FRAMES))


def listing_ok(o, normal):
    # A read that failed is shown with the library's message where its value would be; a list
    # lookup that failed leaves names out. Info values change with time; the rest is fixed.
    if fm.injected(o.case.op) in o.stdout or o.case.op.startswith("ListGet"):
        return True
    keep = lambda text: [l for l in text.splitlines() if " info " not in l]
    return keep(o.stdout) == keep(normal)


def select(index, op, n):
    # The list lookups come by the hundred; their first calls stand for the rest.
    return not op.startswith("ListGet") or n <= 3


def problems(o, whole):
    p = o.basic_problems(STATUSES)
    if p or not o.fired:
        return p
    if o.rc == 1 and o.case.value == 5 and fm.injected(o.case.op) not in o.stderr:
        p.append("status 1 without the library's message")
    if o.rc == 0 and o.case.value == 5 and not whole(o):
        p.append("status 0 with output that is not whole")
    return p


class CaptureFaultMatrix(unittest.TestCase):
    def run_matrix(self, args, whole):
        folder = harness.workdir(self.id())
        calls = fm.normal_trace("qor-capture", args, folder)
        self.assertGreater(len(calls), 10)
        outcomes = fm.run_all("qor-capture", args, fm.cases(calls, select), folder)
        bad = [(o, problems(o, whole)) for o in outcomes if problems(o, whole)]
        print(fm.table("qor-capture " + " ".join(args), outcomes, bad))
        self.assertEqual([], ["%s: %s\n%r" % (o.case.spec, p, o) for o, p in bad])
        return outcomes

    def test_capture_to_standard_output(self):
        outcomes = self.run_matrix(CAPTURE, frames_ok)
        # The frame path's own calls are checked where they are made: their failure is told.
        for o in outcomes:
            if o.case.value == 5 and o.fired and o.case.op in ("InDInterfaceTransfer",
                                                               "InDInterfaceBeginBlock",
                                                               "SystemInit", "Init"):
                self.assertEqual(1, o.rc, o)

    def test_controls_listing(self):
        normal = harness.run("qor-capture", CONTROLS).stdout
        self.run_matrix(CONTROLS, lambda o: listing_ok(o, normal))


if __name__ == "__main__":
    unittest.main()
