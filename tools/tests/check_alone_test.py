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


def own_environment(**settings):
    """The caller's environment without its compiler cache settings: a
    CCACHE_DISABLE, CCACHE_RECACHE or CCACHE_NODIRECT of the caller (a cold
    CI run sets the first) would change what the cache counts."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("CCACHE_")}
    env.update(settings)
    return env


def cache_settings(cache):
    """The private cache, read with its own configuration file only: with
    CCACHE_CONFIGPATH set the cache leaves the machine's file unread."""
    return {"CCACHE_DIR": cache, "CCACHE_CONFIGPATH": os.path.join(cache, "ccache.conf")}


def ccache_stat(cache, name):
    out = subprocess.run(["ccache", "--print-stats"], capture_output=True, text=True,
                         env=own_environment(**cache_settings(cache)), check=True).stdout
    for line in out.splitlines():
        key, _, value = line.partition("\t")
        if key == name:
            return int(value)
    return 0


class CheckAloneWithPrecompiledHeaders(unittest.TestCase):
    def check(self, root, build):
        check = subprocess.run(
            [sys.executable, os.path.join(root, "tools", "check-alone.py"), build,
             *[os.path.join(root, p) for p in SOURCES]],
            capture_output=True, text=True, env=own_environment())
        out = check.stdout + check.stderr
        self.assertEqual(check.returncode, 1, out)
        self.assertIn("Leans.cpp", out)
        self.assertNotIn("Whole.cpp:", out)

    def test_a_source_leaning_on_the_header_fails_alone(self):
        self.assertTrue(compilers(), "no C++ compiler")
        # Through the build's compiler cache too: a file that parsed is served
        # from it the second time, one that failed is parsed (and fails) again.
        launchers = [None] + (["ccache"] if shutil.which("ccache") else [])
        for (name, make, use), launcher in [(c, l) for c in compilers() for l in launchers]:
            with self.subTest(compiler=name, launcher=launcher), tempfile.TemporaryDirectory() as root:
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
                if not launcher:
                    self.check(root, build)
                    continue
                cache = os.path.join(root, "cache")
                with open(os.path.join(build, "compiler-launcher.txt"), "w") as f:
                    settings = "".join(f"{k}={v}\n" for k, v in cache_settings(cache).items())
                    f.write(f"env\n{settings}CCACHE_BASEDIR={root}\n{launcher}\n")
                self.check(root, build)
                self.assertEqual(ccache_stat(cache, "cache_miss"), 1)
                self.assertEqual(ccache_stat(cache, "compile_failed"), 1)
                self.check(root, build)
                self.assertEqual(ccache_stat(cache, "direct_cache_hit"), 1)
                self.assertEqual(ccache_stat(cache, "compile_failed"), 2)


if __name__ == "__main__":
    unittest.main()
