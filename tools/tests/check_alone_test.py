#!/usr/bin/env python3
"""The per-file check against a small tree whose compile commands take a
precompiled header, as the build's do: a source that uses what only the
header includes compiles in its batch's command, and the check still fails
it, with gcc and with clang."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

SOURCES = {
    # std::vector reaches this file only through the precompiled header.
    "src/Leans.cpp": "int Size() { std::vector<int> v{1, 2}; return int(v.size()); }\n",
    "src/Whole.cpp": "#include <vector>\nint Count() { return int(std::vector<int>(3).size()); }\n",
}


def compilers():
    """Each compiler at hand: its name, how it makes the header, and the flags
    its consumers get (as the build gives them)."""
    found = []
    if shutil.which("g++"):
        found.append(("g++", lambda hxx: ["-x", "c++-header", hxx, "-o", hxx + ".gch"],
                      lambda hxx: ["-Winvalid-pch", "-include", hxx]))
    if shutil.which("clang++"):
        found.append(("clang++", lambda hxx: ["-x", "c++-header", hxx, "-Xclang", "-emit-pch", "-o", hxx + ".pch"],
                      lambda hxx: ["-Winvalid-pch", "-include", hxx]))
    return found


class CheckAloneWithPrecompiledHeaders(unittest.TestCase):
    def test_a_source_leaning_on_the_header_fails_alone(self):
        self.assertTrue(compilers(), "no C++ compiler")
        for name, make, use in compilers():
            with self.subTest(compiler=name), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, "tools"))
                shutil.copy(os.path.join(TOOLS, "check-alone.py"), os.path.join(root, "tools"))
                os.makedirs(os.path.join(root, "cmake"))
                shutil.copy(os.path.join(TOOLS, "..", "cmake", "VdPrelude.h"), os.path.join(root, "cmake"))
                for path, text in SOURCES.items():
                    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                    with open(os.path.join(root, path), "w") as f:
                        f.write(text)
                build = os.path.join(root, "build")
                pch = os.path.join(build, "CMakeFiles", "vd_pch_lib.dir")
                os.makedirs(pch)
                hxx = os.path.join(pch, "cmake_pch.hxx")
                with open(hxx, "w") as f:
                    f.write("#include <vector>\n")
                flags = ["-std=c++20"]
                subprocess.run([name, *flags, *make(hxx)], check=True, cwd=build)
                entries = []
                for path in SOURCES:
                    source = os.path.join(root, path)
                    args = [name, *flags, *use(hxx), "-o", path + ".o", "-c", source]
                    entries.append({"directory": build, "arguments": args, "file": source})
                    # The batch's own command compiles it: the header hides the gap.
                    subprocess.run(args[:-4] + ["-fsyntax-only", source], check=True, cwd=build)
                with open(os.path.join(build, "compile_commands.json"), "w") as f:
                    json.dump(entries, f)
                check = subprocess.run(
                    [sys.executable, os.path.join(root, "tools", "check-alone.py"), build,
                     *[os.path.join(root, p) for p in SOURCES]],
                    capture_output=True, text=True)
                out = check.stdout + check.stderr
                self.assertEqual(check.returncode, 1, out)
                self.assertIn("Leans.cpp", out)
                self.assertNotIn("Whole.cpp:", out)


if __name__ == "__main__":
    unittest.main()
