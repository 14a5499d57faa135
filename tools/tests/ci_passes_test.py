#!/usr/bin/env python3
"""The test command's checking passes against planted faults
(testing/planted, built only with VD_PLANTED=1): the sanitizer pass must fail
on a heap overflow, the thread pass on a data race and the fuzz pass on a
planted crash, each with the checker's report in its output; the fuzz pass
also shows the input that failed and keeps it. Each case runs tools/test.sh
on the planted targets alone, in folders of their own (build-planted-*), so
it takes a minute or two rather than the whole run's time."""
import base64
import glob
import os
import subprocess
import sys
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# The pass the case runs (the other is skipped), the build that must end
# first, the phase that must fail and the text the checker's report must show.
CASES = [
    ("sanitizer pass, heap overflow", {"VD_SKIP_TSAN": "1"}, "sanitize-build", "sanitize-tests",
     "heap-buffer-overflow"),
    ("thread pass, data race", {"VD_SKIP_SANITIZE": "1"}, "threads-build", "threads-tests", "data race"),
    ("fuzz pass, heap overflow", {"VD_SKIP_TSAN": "1", "VD_PLANTED_FUZZ": "1", "VD_FUZZ_SECONDS": "60"},
     "sanitize-build", "fuzz-runs", "ERROR: AddressSanitizer: heap-buffer-overflow"),
]
# The planted fuzz target's seed, which is the input that fails.
PLANTED_INPUT = b"PLANTED"


def run_planted(extra_env):
    # A pass the caller skips (VD_SKIP_SANITIZE=1 of a quick run) is the one
    # a case may need: only the case says which pass runs.
    env = {k: v for k, v in os.environ.items() if not k.startswith("VD_SKIP_")}
    env.update(VD_PLANTED="1", VD_SKIP_FUZZ="1", **extra_env)
    env.setdefault("VD_JOBS", "4")
    return subprocess.run([os.path.join(ROOT, "tools", "test.sh")], cwd=ROOT, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=False)


class PlantedFaults(unittest.TestCase):
    def test_each_pass_fails_on_its_planted_fault(self):
        for name, extra_env, build, phase, report in CASES:
            with self.subTest(name):
                findings = os.path.join(ROOT, "build-planted-asan", "fuzz-findings")
                for old in glob.glob(os.path.join(findings, "*")):
                    os.remove(old)
                result = run_planted(extra_env)
                out = result.stdout
                self.assertNotEqual(result.returncode, 0, out[-3000:])
                self.assertIn(report, out, out[-3000:])
                # The build went through: the pass failed in its tests, not before.
                self.assertIn(f"== phase {build}", out, out[-3000:])
                self.assertNotIn(f"== phase {phase} ", out, out[-3000:])
                if phase != "fuzz-runs":
                    continue
                # A finding may not come again: the report is whole (down to
                # the frame the overflow is in) and the input is in the log
                # and kept.
                self.assertIn("PlantedCrash_fuzz.cpp", out, out[-3000:])
                self.assertIn(base64.b64encode(PLANTED_INPUT).decode(), out, out[-3000:])
                kept = glob.glob(os.path.join(findings, "fuzz_planted_crash.crash-*"))
                self.assertEqual(len(kept), 1, out[-3000:])
                self.assertIn(f"the input is kept as {kept[0]} ", out, out[-3000:])
                with open(kept[0], "rb") as f:
                    self.assertEqual(f.read(), PLANTED_INPUT)


if __name__ == "__main__":
    sys.exit(unittest.main())
