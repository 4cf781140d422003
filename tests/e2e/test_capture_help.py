"""test_capture_help.py: qor-capture --help and --version: the text, status 0, no library call;
the help's exit statuses are the README's; help2man makes a man page of it."""
import os
import re
import shutil
import subprocess
import unittest

import harness

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def statuses(text):
    """The "  CODE  meaning" lines after an "Exit status" heading, as {code: first words}."""
    block = text[text.index("Exit status"):]
    found = {}
    for line in block.splitlines()[1:]:
        m = re.match(r"\s*\|?\s*`?(\d+|128\+S)`?\s+\|?\s*(.+)", line)
        if not m:
            if found:
                break
            continue
        found[m.group(1)] = m.group(2).strip(" |")
    return found


class Help(unittest.TestCase):
    def test_help_and_version(self):
        for args in (["--help"], ["-h"], ["s1", "-n", "bad", "--help"]):
            with self.subTest(args=args):
                trace = os.path.join(harness.workdir(self.id()), "trace.txt")
                r = harness.run("qor-capture", args, env={"QORSIM_TRACE": trace})
                self.assertEqual(0, r.rc, r)
                self.assertTrue(r.stdout.startswith("Usage: qor-capture --list [--json]\n"), r)
                for heading in ("Options:", "Exit status:", "Examples:"):
                    self.assertIn("\n" + heading + "\n", r.stdout)
                self.assertFalse(os.path.exists(trace) and os.path.getsize(trace))
        r = harness.run("qor-capture", ["--version"])
        self.assertEqual(0, r.rc, r)
        self.assertRegex(r.stdout, r"^qor-capture \d+\.\d+\.\d+\n$")

    def test_readme_gives_the_same_exit_statuses(self):
        help_text = harness.run("qor-capture", ["--help"]).stdout
        with open(README, encoding="utf-8") as f:
            readme = f.read()
        section = readme[readme.index("### qor-capture"):]
        from_help = statuses(help_text)
        self.assertEqual(sorted(from_help), ["0", "1", "128+S", "2", "3", "4"])
        self.assertEqual(sorted(statuses(section)), sorted(from_help))

    @unittest.skipUnless(shutil.which("help2man"), "help2man is not installed")
    def test_help2man_makes_a_man_page(self):
        r = subprocess.run(["help2man", "--no-info", "--name=headless capture from qorlib3 systems",
                            harness.program("qor-capture")], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, env=harness.base_env(), timeout=60)
        self.assertEqual(0, r.returncode, r.stderr)
        page = r.stdout.decode()
        for section in (".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH OPTIONS",
                        ".SS \"Exit status:\"", ".SH EXAMPLES"):
            self.assertIn(section, page)
        # One example a line, in a fixed-width font.
        self.assertIn("\\f(CW$ qor-capture --list\\fR", page)
        self.assertIn("qor-capture \\- headless capture", page)


if __name__ == "__main__":
    unittest.main()
