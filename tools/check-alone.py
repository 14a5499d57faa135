#!/usr/bin/env python3
"""Checks that source files compile on their own, outside a unity batch.

The test command builds in unity batches, where a file may use a header that
an earlier file of its batch included; such a file breaks a file-by-file
build (the default build, and an editor's). Each file is compiled with
-fsyntax-only, with the flags of the batch that holds it in the given build
folder (its compile_commands.json), so a check costs a parse, no code. The
parse goes through the build's compiler cache (the launcher the build folder
names in compiler-launcher.txt), which keeps what parsed: a run over a commit
that another folder has checked costs little. A failed parse is never kept.

A full check of the tree costs about as much as compiling it, so a run checks:
  - the sources the last commit changed (for a merge, what it brought in:
    the change against its first parent), and
  - one slice of every source: the files are split into SLICES slices by
    their path, and the commit picks the slice, so successive commits cover
    the whole tree;
or, with --all, every source, or the files named on the command line.

  tools/check-alone.py BUILD_DIR [--all] [--jobs N] [FILE ...]

Exit status 1 and the compiler's messages when a file does not compile alone.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import zlib
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
SLICES = 32
INCLUDE = re.compile(r'^#include "(?P<path>[^"]+)"', re.M)


def commands(build):
    """Every C++ source of the build and the compile command of its batch."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    found = {}
    for entry in entries:
        file = entry["file"]
        # The shared precompiled headers' own compiles are no sources.
        if not file.endswith((".cpp", ".cxx", ".cc")) or file.endswith("cmake_pch.hxx.cxx"):
            continue
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        members = [file]
        if "/Unity/unity_" in file:
            with open(file) as f:
                members = INCLUDE.findall(f.read())
        for member in members:
            # A batch names its members relative to itself.
            member = os.path.realpath(os.path.join(os.path.dirname(file), member))
            if member.startswith(ROOT + os.sep) and member not in found:
                found[member] = (entry["directory"], args)
    return found


def without_pch(args):
    """The command without its precompiled header, which would hide a
    missing include; the prelude it carried is included instead."""
    out, i, had = [], 0, False
    while i < len(args):
        arg = args[i]
        # -include <dir>/cmake_pch.hxx, the one form both compilers are given.
        if arg == "-include" and i + 1 < len(args) and args[i + 1].endswith("cmake_pch.hxx"):
            had, i = True, i + 2
            continue
        if arg == "-Winvalid-pch":
            i += 1
            continue
        out.append(arg)
        i += 1
    if had:
        out += ["-include", os.path.join(ROOT, "cmake", "VdPrelude.h")]
    return out


def launcher(build):
    """The build's compiler launcher, a word a line (none: empty)."""
    try:
        with open(os.path.join(build, "compiler-launcher.txt")) as f:
            return [line for line in f.read().splitlines() if line]
    except FileNotFoundError:
        return []


def alone(args, source):
    """The batch's command made into a syntax check of one source."""
    out, skip = [], False
    for arg in without_pch(args):
        if skip:
            skip = False
            continue
        if arg in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-MD", "-MMD") or "/Unity/unity_" in arg:
            continue
        out.append(arg)
    return out + ["-fsyntax-only", source]


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True).stdout.split()


def chosen(sources):
    """The sources the last commit changed and this commit's slice."""
    picked = set()
    parent = git("rev-parse", "--verify", "-q", "HEAD^1")
    if parent:
        for name in git("diff", "--name-only", "HEAD^1", "HEAD"):
            path = os.path.join(ROOT, name)
            if path in sources:
                picked.add(path)
    head = git("rev-parse", "HEAD")
    index = int(head[0][:8], 16) % SLICES if head else 0
    for path in sources:
        if zlib.crc32(os.path.relpath(path, ROOT).encode()) % SLICES == index:
            picked.add(path)
    return sorted(picked), index


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("files", nargs="*")
    parser.add_argument("--all", action="store_true")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    opts = parser.parse_intermixed_args()
    sources = commands(os.path.abspath(opts.build))
    prefix = launcher(os.path.abspath(opts.build))
    if opts.files:
        files = [os.path.realpath(f) for f in opts.files]
        unknown = [f for f in files if f not in sources]
        if unknown:
            print("not compiled in this build: " + ", ".join(unknown), file=sys.stderr)
            return 1
        what = "the named files"
    elif opts.all:
        files, what = sorted(sources), "every source"
    else:
        files, index = chosen(sources)
        what = f"the last commit's sources and slice {index + 1} of {SLICES}"

    def check(path):
        directory, args = sources[path]
        run = subprocess.run(prefix + alone(args, path), cwd=directory, capture_output=True, text=True)
        return path, run.returncode, run.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        for path, rc, err in pool.map(check, files):
            if rc != 0:
                failed += 1
                print(f"== {os.path.relpath(path, ROOT)} does not compile on its own:\n{err}")
    print(f"{len(files)} files checked ({what}), {failed} do not compile on their own")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
