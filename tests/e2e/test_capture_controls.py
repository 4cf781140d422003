"""test_capture_controls.py: qor-capture --list and --controls (text and JSON, parsed by Python's
json and compared with the library's own lists, read through ctypes), settings by name, and
each refusal: named, with its status, before any frame."""
import json
import os
import re
import subprocess
import sys
import unittest

import harness

LIB = os.environ.get("QOR_LIB", os.path.join(os.path.dirname(__file__), "../../build/lib"))


LISTS_SCRIPT = r"""
import ctypes, json, sys
lib = ctypes.CDLL(sys.argv[1])
lib.QorVoz3ListGetStdList.restype = ctypes.c_uint32
out = {}
for number in (2, 3, 4, 10, 11, 12):
    handle = lib.QorVoz3ListGetStdList(number)
    text, value, entries = ctypes.c_char_p(), ctypes.c_uint32(), []
    while lib.QorVoz3ListGetAll(ctypes.byref(text), ctypes.byref(value), len(entries), handle):
        entries.append((text.value.decode(), value.value))
    out[number] = entries
print(json.dumps(out))
"""


class Library:
    """The stand-in library's standard lists, asked directly through ctypes in a child Python
    (a sanitizer build's library needs its runtime loaded first, which only a new process can)."""

    def __init__(self):
        path = os.path.join(LIB, "libqorlib3.so")
        ldd = subprocess.run(["ldd", path], stdout=subprocess.PIPE, timeout=30).stdout.decode()
        runtimes = re.findall(r"=> (\S*lib(?:asan|ubsan)\.so[.\d]*)", ldd)
        env = harness.base_env({"LD_PRELOAD": " ".join(runtimes)} if runtimes else None)
        r = subprocess.run([sys.executable, "-c", LISTS_SCRIPT, path], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, env=env, timeout=60)
        assert r.returncode == 0, r.stderr.decode()
        self.lists = {int(k): [tuple(e) for e in v] for k, v in json.loads(r.stdout).items()}

    def entries(self, number):
        return self.lists[number]


def traced(test, args, env=None):
    trace = os.path.join(harness.workdir(test.id()), "trace.txt")
    r = harness.run("qor-capture", args, env=dict(env or {}, QORSIM_TRACE=trace))
    return r, harness.read_trace(trace) if os.path.exists(trace) else []


class Lists(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.library = Library()

    def test_list_text_and_json(self):
        systems = self.library.entries(10)
        self.assertIn(("SimMono8", 1), systems)
        r = harness.run("qor-capture", ["--list"])
        self.assertEqual(0, r.rc, r)
        self.assertEqual(r.stdout, "".join("%d %s\n" % (v, t) for t, v in systems))
        r = harness.run("qor-capture", ["--list", "--json"])
        self.assertEqual(0, r.rc, r)
        self.assertEqual(json.loads(r.stdout),
                         {"systems": [{"id": v, "name": t} for t, v in systems]})

    def test_controls_json_matches_the_lists(self):
        interfaces = dict(self.library.entries(2))
        options = dict(self.library.entries(11))
        infos = dict(self.library.entries(12))
        units = {v: t for t, v in self.library.entries(3)}
        enums = {v: t for t, v in self.library.entries(4)}
        r = harness.run("qor-capture", ["s1", "--controls", "--json"])
        self.assertEqual(0, r.rc, r)
        doc = json.loads(r.stdout)
        self.assertEqual(doc["system"], 1)
        by_name = {}
        for c in doc["controls"]:
            by_name.setdefault(c["name"], []).append(c)
            known = interfaces if c["kind"] != "info" else infos
            self.assertEqual(known[c["name"]], c["type"], c)
            self.assertEqual(c["option"], c["name"] in options, c)
        self.assertEqual(set(by_name), {"TestPattern", "PixelFormat", "ExposureTime", "FrameRate",
                                        "Gain", "ROI", "InputControl", "TransferControl",
                                        "SensorTemp", "FrameCounter", "FirmwareBuild"})
        pattern = by_name["TestPattern"][0]
        self.assertEqual(pattern["kind"], "enumeration")
        self.assertEqual(pattern["value"], "Gradient")
        self.assertEqual([(e["name"], e["code"]) for e in pattern["entries"]],
                         [(enums[v], v) for v in (0x100, 0x101, 0x102, 0x104, 0x105)])
        exposure = by_name["ExposureTime"][0]
        self.assertEqual((exposure["kind"], exposure["value"], exposure["unit"]),
                         ("scalar", 20000, units[1]))
        self.assertEqual([(u["unit"], u["value"], u["min"], u["max"]) for u in exposure["units"]],
                         [("us", 20000, 1000, 1000000), ("ms", 20, 1, 1000)])
        self.assertEqual(by_name["ROI"][0]["value"], {"x": 0, "y": 0, "w": 640, "h": 480})
        self.assertEqual([c["instance"] for c in by_name["InputControl"]], [0, 1])
        self.assertEqual(by_name["InputControl"][0]["commands"], ["start", "stop", "trigger"])
        self.assertEqual(by_name["TransferControl"][0]["commands"], ["restart"])
        temp = by_name["SensorTemp"][0]
        self.assertTrue(38 <= temp["value"] <= 43 and temp["unit"] == "C", temp)
        self.assertEqual(by_name["FirmwareBuild"][0]["readable"], False)

    def test_controls_text(self):
        r = harness.run("qor-capture", ["s6", "--controls"])
        self.assertEqual(0, r.rc, r)
        self.assertEqual(r.stdout,
                         "TestPattern          enumeration  Gradient  (Gradient 0x100, MovingBar "
                         "0x101, Checkerboard 0x102, Noise 0x104)\n"
                         "FrameRate            scalar       25 Hz  (0..1000 Hz; 0..1000000 mHz)\n")

    def test_scalar_without_units(self):
        # The line-scan system's unitless scalars: listed and set in their native unit.
        r = harness.run("qor-capture", ["s8", "-LineScanMode=2", "-LineRate=5000Hz", "--controls"])
        self.assertEqual(0, r.rc, r)
        self.assertEqual(r.stdout,
                         "TransferControl      command      restart\n"
                         "LineScanMode         scalar       2  (0..3)\n"
                         "LineRate             scalar       5000 Hz  (100..100000 Hz)\n"
                         "LineTrigger          scalar       0  (0..1)\n")
        r = harness.run("qor-capture", ["s8", "-LineScanMode=2Hz"])
        self.assertEqual(2, r.rc, r)
        self.assertIn('-LineScanMode=2Hz: LineScanMode has no unit "Hz"', r.stderr)

    def test_settings_show_in_the_listing_and_keep_their_order(self):
        r, calls = traced(self, ["s1", "-ExposureTime=5ms", "-TestPattern=Noise", "-Gain=7",
                                 "-ROI=8,16,100,50", "-InputControl[1]=stop", "--controls",
                                 "--json"])
        self.assertEqual(0, r.rc, r)
        values = {c["name"]: c.get("value") for c in json.loads(r.stdout)["controls"]
                  if c["instance"] == 0}
        self.assertEqual(values["ExposureTime"], 5000)
        self.assertEqual(values["TestPattern"], "Noise")
        self.assertEqual(values["Gain"], 7)
        self.assertEqual(values["ROI"], {"x": 8, "y": 16, "w": 100, "h": 50})
        # Options before the initialisation, the command after it.
        init = calls.index("SystemInit(16, ptr) -> 0")
        sets = [i for i, c in enumerate(calls) if c.startswith("OptionSetScalar(")]
        self.assertTrue(sets and max(sets) < init, calls)
        command = [i for i, c in enumerate(calls)
                   if re.match(r"CallCInterface_0\(\d+, 2684354664, ptr\) -> 0", c)]
        self.assertTrue(command and min(command) > init, calls)

    def test_refusals(self):
        # (arguments, status, message): an unknown name or a value that does not parse is a usage
        # error (2), a value the library refuses a library failure (1); never a frame taken.
        cases = [
            (["-Foo=1"], 2, 'the library knows no option or control named "Foo" '
                            '(qor-capture s1 --controls lists them)'),
            (["-ExposureTime=abc"], 2,
             '"abc" is not a whole number with an optional unit (us, ms)'),
            (["-ExposureTime=99999999999"], 2, "\"99999999999\" is not a whole number"),
            (["-ExposureTime=5"], 1, "the library refused it: 303 - value 5 is outside"),
            (["-ExposureTime=5 s"], 2, 'ExposureTime has no unit "s" (us, ms)'),
            (["-TestPattern=Plaid"], 2, '"Plaid" is not an entry of TestPattern (Gradient, '
                                        'MovingBar, Checkerboard, Noise, UploadedImage)'),
            (["-ROI=1,2,3"], 2, '"1,2,3" is not X,Y,W,H'),
            (["-ROI=0,0,4000,10"], 1, "the library refused it: it made the rectangle 0,0,640,10"),
            (["-SensorTemp=3"], 2, "SensorTemp is an info value and cannot be set"),
            (["-InputControl=jump"], 2,
             '"jump" is not a command of InputControl (start, stop, trigger)'),
            (["-InputControl[5]=start"], 2, 'system 1 has no "InputControl" instance 5: 1903 - '),
            (["-Gain[x]=1"], 2, "not -NAME=VALUE or -NAME[K]=VALUE"),
            (["-Gain=1", "-Gain=99"], 1, "the library refused it: 303"),
        ]
        for settings, status, message in cases:
            with self.subTest(settings=settings):
                d = harness.workdir(self.id() + "-files")
                r, calls = traced(self, ["s1"] + settings + ["-n", "1", "-o",
                                                             os.path.join(d, "f.png")])
                self.assertEqual(status, r.rc, r)
                # The line names the setting, then why.
                self.assertIn("qor-capture: %s: %s" % (settings[-1], message), r.stderr)
                self.assertEqual("", r.stdout)
                self.assertFalse([c for c in calls if c.startswith("InDInterfaceBeginBlock")])
                self.assertEqual([], os.listdir(d))
                self.assertEqual(calls[-1], "Exit(ptr) -> 0", "the library is shut down")

    def test_library_failures_name_the_call(self):
        for fault, call in (("SystemCreate=310", "SystemCreate"), ("SystemInit=5", "SystemInit"),
                            ("Init=5", "Init")):
            with self.subTest(fault=fault):
                r = harness.run("qor-capture", ["s1", "--controls"], env={"QORSIM_FAULTS": fault})
                self.assertEqual(1, r.rc, r)
                self.assertIn("qor-capture: %s failed: " % call, r.stderr)
                self.assertIn("injected fault", r.stderr)
        r = harness.run("qor-capture", ["s7", "--controls"])
        self.assertEqual(1, r.rc, r)
        self.assertIn("SystemCreate failed: 310 - system id 7 is not in the catalogue", r.stderr)


if __name__ == "__main__":
    unittest.main()
