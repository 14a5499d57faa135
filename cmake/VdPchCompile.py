#!/usr/bin/env python3
"""Compiler launcher of the precompiled headers' owner targets.

    VdPchCompile.py SOURCE_DIR BUILD_DIR [CACHE ...] -- COMPILER ARGS...

Runs the compile, through the compiler cache's command CACHE when one is
given, and, when it makes a precompiled header, writes <header>.sum beside
it: a checksum of what the header is made from, which the cache takes in
place of the header itself (pch_external_checksum) when it looks up a
compile that uses it.

Why: the cache would hash the header, up to 240 MB, for every compile that
takes it, and a clang header holds the absolute paths of the folder it was
made in, so the cache never matched a fresh clone's compiles. The checksum
covers the compiler, the command with the checkout's and the build folder's
paths taken out, and the path (the same way) and content of every file the
compiler read for the header (its dependency file), so two headers get the
same checksum only when made by the same compiler from the same texts with
the same flags.

Clang's headers are made here without the cache: a header the cache kept
from another clone names that clone's files, which clang checks when it
reads the header.
"""
import hashlib
import os
import subprocess
import sys


def output_of(args):
    for i, arg in enumerate(args):
        if arg == "-o" and i + 1 < len(args):
            return args[i + 1]
    return None


def depfile_of(args):
    for i, arg in enumerate(args):
        if arg == "-MF" and i + 1 < len(args):
            return args[i + 1]
    return None


def dependencies(depfile):
    """The files of a make-style dependency file, in its order."""
    with open(depfile, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read().replace("\\\n", " ")
    files = []
    for line in text.splitlines():
        if ":" not in line:
            continue
        _, _, rest = line.partition(": ")
        word, i = "", 0
        while i < len(rest):
            c = rest[i]
            if c == "\\" and i + 1 < len(rest) and rest[i + 1] == " ":
                word += " "
                i += 2
                continue
            if c.isspace():
                if word:
                    files.append(word)
                word = ""
            else:
                word += c
            i += 1
        if word:
            files.append(word)
    return files


def main(argv):
    if "--" not in argv:
        sys.exit("usage: VdPchCompile.py SOURCE_DIR BUILD_DIR [CACHE ...] -- COMPILER ARGS...")
    split = argv.index("--")
    source_dir, build_dir = os.path.realpath(argv[0]), os.path.realpath(argv[1])
    cache, command = argv[2:split], argv[split + 1:]
    out = output_of(command)
    makes_header = out is not None and out.endswith((".pch", ".gch"))
    if not makes_header:
        sys.exit(subprocess.call(cache + command))
    out = os.path.abspath(out)
    sum_path = out + ".sum"
    # Gone first: a header made again must never be looked up by an old sum.
    try:
        os.remove(sum_path)
    except FileNotFoundError:
        pass
    clang = "clang" in os.path.basename(command[0])
    status = subprocess.call(command if clang else cache + command)
    if status != 0:
        sys.exit(status)
    depfile = depfile_of(command)
    if depfile is None:
        return 0  # the cache then hashes the header itself

    def neutral(text):
        # The build folder may lie inside the checkout: its path goes first.
        return text.replace(build_dir, "<build>").replace(source_dir, "<source>")

    digest = hashlib.sha256()
    compiler = subprocess.run([command[0], "--version"], capture_output=True, check=True).stdout
    digest.update(compiler)
    for arg in command[1:]:
        digest.update(b"\0arg\0" + neutral(arg).encode("utf-8", "surrogateescape"))
    for path in dependencies(depfile):
        real = os.path.realpath(path)
        digest.update(b"\0file\0" + neutral(real).encode("utf-8", "surrogateescape") + b"\0")
        with open(real, "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    temporary = sum_path + ".tmp"
    with open(temporary, "w") as f:
        f.write(digest.hexdigest() + "\n")
    os.replace(temporary, sum_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
