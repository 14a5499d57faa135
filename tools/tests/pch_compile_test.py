#!/usr/bin/env python3
"""The precompiled headers' launcher (cmake/VdPchCompile.py): the checksum it
writes beside a header is what the compiler cache looks the header's users up
by, so it must be the same for a header made from the same texts and flags in
another checkout, and differ whenever anything the header is made from does."""
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LAUNCHER = os.path.join(ROOT, "cmake", "VdPchCompile.py")


def compilers():
    found = []
    if shutil.which("g++"):
        found.append(("g++", ".gch", []))
    if shutil.which("clang++"):
        found.append(("clang++", ".pch", ["-Xclang", "-emit-pch"]))
    return found


class Checkout:
    """A checkout with its build folder inside, as the build lays them out."""

    def __init__(self, parent, name, local_text="inline int Local() { return 1; }\n"):
        self.source = os.path.join(parent, name)
        self.build = os.path.join(self.source, "build")
        os.makedirs(os.path.join(self.source, "cmake"))
        os.makedirs(self.build)
        with open(os.path.join(self.source, "cmake", "Local.h"), "w") as f:
            f.write("#pragma once\n#include <vector>\n" + local_text)
        with open(os.path.join(self.build, "pch.hxx"), "w") as f:
            f.write("#include <Local.h>\n#include <string>\n")

    def make(self, compiler, suffix, extra, flags=(), cache=()):
        out = os.path.join(self.build, "pch.hxx" + suffix)
        command = [compiler, "-std=c++20", *flags, "-I" + os.path.join(self.source, "cmake"), *extra,
                   "-x", "c++-header", os.path.join(self.build, "pch.hxx"),
                   "-MD", "-MT", out, "-MF", out + ".d", "-o", out]
        status = subprocess.call([shutil.which("python3"), LAUNCHER, self.source, self.build, *cache, "--", *command],
                                 cwd=self.build, stderr=subprocess.DEVNULL)
        return status, out + ".sum"


def checksum(path):
    with open(path) as f:
        return f.read().strip()


class PrecompiledHeaderChecksums(unittest.TestCase):
    def test_the_checksum_follows_what_the_header_is_made_from_and_not_where(self):
        self.assertTrue(compilers(), "no C++ compiler")
        for compiler, suffix, extra in compilers():
            with self.subTest(compiler=compiler), tempfile.TemporaryDirectory() as parent:
                first = Checkout(parent, "a")
                # Another checkout at a path of another length.
                second = Checkout(parent, "checkout-two")
                status, first_sum = first.make(compiler, suffix, extra)
                self.assertEqual(status, 0)
                status, second_sum = second.make(compiler, suffix, extra)
                self.assertEqual(status, 0)
                self.assertEqual(checksum(first_sum), checksum(second_sum))
                base = checksum(first_sum)

                # Each change of what the header is made from gives another.
                changed = Checkout(parent, "changed-text", "inline int Local() { return 2; }\n")
                status, changed_sum = changed.make(compiler, suffix, extra)
                self.assertEqual(status, 0)
                self.assertNotEqual(checksum(changed_sum), base)
                status, flagged_sum = first.make(compiler, suffix, extra, flags=["-DVD_PROBE=1"])
                self.assertEqual(status, 0)
                self.assertNotEqual(checksum(flagged_sum), base)

                # A header that fails to build leaves no checksum behind, not
                # even the one of the header made before it.
                with open(os.path.join(first.source, "cmake", "Local.h"), "a") as f:
                    f.write("this is not C++;\n")
                status, failed_sum = first.make(compiler, suffix, extra)
                self.assertNotEqual(status, 0)
                self.assertFalse(os.path.exists(failed_sum))

    def test_other_compiles_pass_through_and_write_nothing(self):
        with tempfile.TemporaryDirectory() as build:
            source = os.path.join(build, "a.cpp")
            with open(source, "w") as f:
                f.write("int main() { return 0; }\n")
            out = os.path.join(build, "a.o")
            compiler = compilers()[0][0]
            status = subprocess.call([shutil.which("python3"), LAUNCHER, build, build, "--",
                                      compiler, "-c", source, "-o", out], cwd=build)
            self.assertEqual(status, 0)
            self.assertTrue(os.path.exists(out))
            self.assertEqual(sorted(os.listdir(build)), ["a.cpp", "a.o"])


if __name__ == "__main__":
    unittest.main()
