"""test_sdk_lintian.py: the Debian package from the build under test passes lintian without an
error or a warning, holds a manual page for each program, the licence, the changelog and the
README's pictures, and depends on the GStreamer plugins the stand-in builds its pipelines with."""
import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import sdk_prefix as sp

DOC = "usr/share/doc/qorlib3-sdk/"


@unittest.skipUnless(shutil.which("dpkg-deb") and shutil.which("lintian"),
                     "dpkg-dev or lintian is not installed")
class LintianTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        """One package for every check: cpack from the build under test, and its files."""
        cls.dir = tempfile.mkdtemp(prefix="qor-sdk-")
        rc, out = sp.run(["cpack", "-G", "DEB", "--config",
                          os.path.join(sp.BUILD, "CPackConfig.cmake"), "-B", cls.dir])
        debs = [f for f in os.listdir(cls.dir) if f.endswith(".deb")]
        if rc != 0 or len(debs) != 1:
            shutil.rmtree(cls.dir, True)
            raise AssertionError("cpack: status %d, %r\n%s" % (rc, debs, out))
        cls.deb = os.path.join(cls.dir, debs[0])
        cls.root = os.path.join(cls.dir, "root")
        rc, out = sp.run(["dpkg-deb", "-x", cls.deb, cls.root])
        if rc != 0:
            shutil.rmtree(cls.dir, True)
            raise AssertionError(out)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, True)

    def test_lintian_finds_no_error_or_warning(self):
        # --fail-on none: the verdict is this test's, from the lines it prints.
        p = subprocess.run(["lintian", "--fail-on", "none", "--no-tag-display-limit", self.deb],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240)
        out = p.stdout.decode("utf-8", "replace")
        self.assertEqual(0, p.returncode, out)
        self.assertEqual([], [l for l in out.splitlines() if re.match(r"[EW]: ", l)], out)

    def test_every_program_has_its_manual_page(self):
        programs = sorted(os.listdir(os.path.join(self.root, "usr/bin")))
        self.assertTrue(set(sp.PROGRAMS) <= set(programs), programs)
        for program in programs:
            with self.subTest(program=program):
                page = os.path.join(self.root, "usr/share/man/man1", program + ".1.gz")
                with gzip.open(page, "rt") as f:
                    text = f.read()
                self.assertRegex(text, r'(?m)^\.TH "?%s"? "?1"? ' % re.escape(program.upper()))
                name = re.search(r"(?ms)^\.SH NAME\n(.*?)\n\.SH", text)
                self.assertIsNotNone(name, text[:500])
                self.assertRegex(name.group(1), r"^%s \\- \S" % re.escape(program))

    def test_licence_changelog_and_readme_links(self):
        with open(os.path.join(self.root, DOC, "copyright")) as f:
            copyright = f.read()
        self.assertTrue(copyright.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("\nCopyright: 2026 qorlib3 SDK developers\nLicense: Expat\n", copyright)
        with gzip.open(os.path.join(self.root, DOC, "changelog.gz"), "rt") as f:
            self.assertTrue(f.readline().startswith("qorlib3-sdk (%s) " % sp.VERSION))
        for readme in ("README.md", "sim/README.md"):
            folder = os.path.dirname(os.path.join(self.root, DOC, readme))
            with open(os.path.join(self.root, DOC, readme)) as f:
                links = re.findall(r"\]\(([^)#\s]+)\)", f.read())
            with self.subTest(readme=readme):
                missing = [l for l in links if "://" not in l and
                           not os.path.exists(os.path.join(folder, l))]
                self.assertEqual([], missing)

    def test_runtime_plugins_are_declared(self):
        fields = {}
        for field in ("Depends", "Recommends"):
            rc, value = sp.run(["dpkg-deb", "--field", self.deb, field])
            self.assertEqual(0, rc, value)
            fields[field] = {d.split()[0] for d in value.split(",") if d.strip()}
        self.assertIn("gstreamer1.0-plugins-base", fields["Depends"])
        self.assertIn("gstreamer1.0-plugins-good", fields["Recommends"])


if __name__ == "__main__":
    unittest.main()
