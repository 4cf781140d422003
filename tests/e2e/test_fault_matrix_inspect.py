"""test_fault_matrix_inspect.py: every library call of qor-devinfo and qor-objtree failed once.

Both tools check only the library start (and qor-devinfo the version query): those end with the
report, the shutdown without colon and status 1; every other call's failure leaves its output out
and the run ends normally with 0. Every run must reach its faulted call; a success without the
work (=0, =-1) ends with 0 and the shutdown, or with 1 after a later call's report.
"""
import unittest

import fault_matrix as fm
import harness

TOOLS = [
    ("qor-devinfo", [], {"Init", "VersionInfo"}),
    ("qor-objtree", [], {"Init"}),
]


def problems(o, checked):
    p = o.basic_problems({0, 1})
    if p:
        return p
    if o.case.value != 5:
        # A success without the work is no failure of its own; a later call that then fails
        # for real ends the run as that call's failure does.
        if o.rc == 1 and not (fm.has_report(o.stdout) and
                              o.stdout.endswith("Shutdown QOR-VOZ3 Ok\n")):
            p.append("status 1 without a report")
        elif o.rc == 0 and not o.stdout.endswith("Shutdown QOR-VOZ3: Ok\n"):
            p.append("status 0 without the shutdown")
        return p
    if o.case.op in checked:
        if not (o.reported and o.stdout.endswith("Shutdown QOR-VOZ3 Ok\n") and o.rc == 1):
            p.append("no report with status 1")
    elif o.reported or o.rc != 0 or not o.stdout.endswith("Shutdown QOR-VOZ3: Ok\n"):
        p.append("an unchecked call changed the outcome")
    return p


class InspectFaultMatrix(unittest.TestCase):
    def test_every_call_failed_once(self):
        for name, args, checked in TOOLS:
            with self.subTest(program=name):
                folder = harness.workdir(self.id() + "." + name)
                calls = fm.normal_trace(name, args, folder)
                self.assertGreater(len(calls), 3)
                outcomes = fm.run_all(name, args, fm.cases(calls), folder)
                bad = [(o, problems(o, checked)) for o in outcomes if problems(o, checked)]
                print(fm.table(name, outcomes, bad))
                self.assertEqual([], ["%s: %s\n%r" % (o.case.spec, p, o) for o, p in bad])


if __name__ == "__main__":
    unittest.main()
