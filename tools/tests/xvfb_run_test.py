#!/usr/bin/env python3
"""The test command's private X server starts whatever the caller's TMPDIR:
the command under it reaches the server, ends with its own status, and
leaves nothing in TMPDIR. The wrapper to check may be given (the plain
xvfb-run fails the case with a space)."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

WRAPPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xvfb-run.sh")

# The caller's TMPDIR as a folder name below a scratch folder of the test.
TMPDIRS = ["plain", "with space", "two  spaces\tand a tab"]


@unittest.skipUnless(shutil.which("xvfb-run") and shutil.which("xdpyinfo"), "needs xvfb-run and xdpyinfo")
class XvfbRunTest(unittest.TestCase):
    def run_under(self, tmpdir, command):
        env = dict(os.environ, TMPDIR=tmpdir)
        env.pop("DISPLAY", None)
        return subprocess.run([WRAPPER, "-a", "-s", "-screen 0 320x240x24"] + command, env=env,
                              capture_output=True, text=True, timeout=60)

    def test_the_command_reaches_the_server_whatever_the_tmpdir(self):
        with tempfile.TemporaryDirectory() as scratch:
            for name in TMPDIRS:
                with self.subTest(tmpdir=name):
                    tmpdir = os.path.join(scratch, name)
                    os.mkdir(tmpdir)
                    done = self.run_under(tmpdir, ["sh", "-c", 'xdpyinfo >/dev/null && echo "reached $DISPLAY"'])
                    self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                    self.assertRegex(done.stdout, r"reached :\d+")
                    self.assertEqual(os.listdir(tmpdir), [], "left in TMPDIR")

    def test_the_commands_status_comes_back(self):
        with tempfile.TemporaryDirectory() as scratch:
            tmpdir = os.path.join(scratch, "with space")
            os.mkdir(tmpdir)
            self.assertEqual(self.run_under(tmpdir, ["sh", "-c", "exit 3"]).returncode, 3)
            self.assertEqual(os.listdir(tmpdir), [])


if __name__ == "__main__":
    if len(sys.argv) > 1:
        WRAPPER = sys.argv.pop(1)
    unittest.main()
