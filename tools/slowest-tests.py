#!/usr/bin/env python3
"""Prints the slowest test entries of the JUnit files ctest wrote, and what
failed in the failed ones.

  tools/slowest-tests.py COUNT FILE ...
  tools/slowest-tests.py --suite-seconds GTEST_XML ...
  tools/slowest-tests.py --entry-seconds PASS=JUNIT_XML ...

Each file is one pass's (its folder names the pass); the list is over all.
--suite-seconds prints each suite's seconds from the XML reports of a test
program's runs (GTEST_OUTPUT=xml:FILE) and the number of its tests they are
of, one "Suite seconds tests" line each, as the files a program's shards are
balanced by hold them (a suite in two reports: its longer time).
--entry-seconds prints each entry's mean seconds over ctest's JUnit files of
the normal pass (PASS "normal") and of the sanitizer pass ("sanitize"), one
"entry normal sanitizer" line each, as cmake/entry-seconds.txt holds them;
"-" where an entry did not run in a pass.
A CI log may keep only its end: there each failed entry names its failed
tests and their failure lines, which its whole output (printed where it
failed) may have lost in the middle.
"""
import os
import sys
import xml.etree.ElementTree as ET


def failure_lines(text, limit=40):
    """The failed tests and their checks' messages in a test program's output."""
    lines = text.splitlines()
    kept = []
    for i, line in enumerate(lines):
        if ": Failure" in line or "ERROR: AddressSanitizer" in line or "runtime error:" in line:
            kept.extend(lines[i:i + 6])
        elif line.startswith("[  FAILED  ]") and "listed below" not in line:
            kept.append(line)
    seen = []
    for line in kept:
        if line not in seen:
            seen.append(line)
    return seen[:limit]


def suite_seconds(paths):
    seconds = {}
    for path in paths:
        for suite in ET.parse(path).getroot().iter("testsuite"):
            name = suite.get("name", "")
            if name:
                time = (float(suite.get("time", "0")), int(suite.get("tests", "0")))
                seconds[name] = max(seconds.get(name, time), time)
    for name in sorted(seconds):
        time, tests = seconds[name]
        print(f"{name} {time:.1f} {tests}")
    return 0


PASSES = ("normal", "sanitize")


def entry_seconds(arguments):
    runs = {}
    for argument in arguments:
        pass_name, _, path = argument.partition("=")
        if pass_name not in PASSES or not path:
            print(f"not PASS=FILE with PASS one of {', '.join(PASSES)}: {argument}", file=sys.stderr)
            return 2
        for case in ET.parse(path).getroot().iter("testcase"):
            times = runs.setdefault(case.get("name", "?"), {p: [] for p in PASSES})
            times[pass_name].append(float(case.get("time", "0")))
    for name in sorted(runs):
        columns = [f"{sum(t) / len(t):.1f}" if t else "-" for t in (runs[name][p] for p in PASSES)]
        print(name, *columns)
    return 0


def main():
    if sys.argv[1:2] == ["--suite-seconds"]:
        return suite_seconds(sys.argv[2:])
    if sys.argv[1:2] == ["--entry-seconds"]:
        return entry_seconds(sys.argv[2:])
    count = int(sys.argv[1])
    entries = []
    failed = []
    for path in sys.argv[2:]:
        if not os.path.exists(path):
            continue
        folder = os.path.basename(os.path.dirname(os.path.abspath(path)))
        for case in ET.parse(path).getroot().iter("testcase"):
            status = case.get("status", "")
            if case.find("failure") is not None or status == "fail":
                status = "failed"
                out = case.find("system-out")
                failed.append((folder, case.get("name", "?"), failure_lines(out.text or "" if out is not None else "")))
            entries.append((float(case.get("time", "0")), folder, case.get("name", "?"), status))
    if not entries:
        return 0
    entries.sort(reverse=True)
    print(f"== the {min(count, len(entries))} slowest test entries of {len(entries)}")
    for seconds, folder, name, status in entries[:count]:
        print(f"   {seconds:8.1f} s  {folder:<10} {name}" + (f" ({status})" if status not in ("run", "") else ""))
    for folder, name, lines in failed:
        print(f"== failed in {folder}: {name}")
        for line in lines:
            print(f"   {line}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
