#!/usr/bin/env python3
"""Prints the slowest test entries of the JUnit files ctest wrote.

  tools/slowest-tests.py COUNT FILE ...

Each file is one pass's (its folder names the pass); the list is over all.
"""
import os
import sys
import xml.etree.ElementTree as ET


def main():
    count = int(sys.argv[1])
    entries = []
    for path in sys.argv[2:]:
        if not os.path.exists(path):
            continue
        folder = os.path.basename(os.path.dirname(os.path.abspath(path)))
        for case in ET.parse(path).getroot().iter("testcase"):
            status = case.get("status", "")
            if case.find("failure") is not None:
                status = "failed"
            entries.append((float(case.get("time", "0")), folder, case.get("name", "?"), status))
    if not entries:
        return 0
    entries.sort(reverse=True)
    print(f"== the {min(count, len(entries))} slowest test entries of {len(entries)}")
    for seconds, folder, name, status in entries[:count]:
        print(f"   {seconds:8.1f} s  {folder:<10} {name}" + (f" ({status})" if status not in ("run", "") else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
