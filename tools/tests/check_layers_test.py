#!/usr/bin/env python3
"""The layering check against small trees: a clean one passes, and each
planted include that runs up the declared order fails with its file named."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layers.py")

TREE = {
    "libs/layers.txt": "glo\ngeo  # positions\nmap\nmapw\nwindows: mapw\n",
    "libs/glo/GLO_Value.h": "#pragma once\n#include <string>\n",
    "libs/geo/GEO_Box.h": '#pragma once\n#include "glo/GLO_Value.h"\n',
    "libs/map/layers.txt": "geometry: geometry/\ndisplay: display/ MAP_Root.*\n",
    "libs/map/geometry/MAP_Scale.h": '#pragma once\n#include "geo/GEO_Box.h"\n',
    "libs/map/geometry/impl/MAP_Quad.h": '#pragma once\n#include "map/geometry/MAP_Scale.h"\n',
    "libs/map/display/MAP_Display.h": '#pragma once\n#include "map/geometry/impl/MAP_Quad.h"\n',
    "libs/map/display/MAP_Display.cpp": '#include "map/display/MAP_Display.h"\n',
    "libs/map/MAP_Root.h": '#pragma once\n#include "map/display/MAP_Display.h"\n',
    "libs/map/tests/MAP_Scale_test.cpp": '#include "map/display/MAP_Display.h"\n#include <wx/wx.h>\n',
    "libs/mapw/MAP_Window.h": '#pragma once\n#include <wx/window.h>\n#include "map/display/MAP_Display.h"\n',
    "pcapps/prog/layers.txt": "model: model/\napp: *\nwindows: app\n",
    "pcapps/prog/model/VD_Doc.h": '#pragma once\n#include "map/MAP_Root.h"\n',
    "pcapps/prog/VD_Frame.cpp": '#include <wx/frame.h>\n#include "model/VD_Doc.h"\n#include "VD_Frame.h"\n',
    "pcapps/prog/VD_Frame.h": "#pragma once\n",
}

# What is planted into the clean tree, and a text the failure must show.
PLANTED = [
    ("a geometry file includes a display header",
     {"libs/map/geometry/MAP_Scale.cpp": '#include "map/display/MAP_Display.h"\n'},
     "libs/map/geometry/MAP_Scale.cpp:1"),
    ("an impl header under geometry includes a root file of the display layer",
     {"libs/map/geometry/impl/MAP_Quad.h": '#pragma once\n#include "map/MAP_Root.h"\n'},
     "layer 'display' stands above 'geometry'"),
    ("a model library includes wxWidgets",
     {"libs/geo/GEO_Box.h": '#pragma once\n#include <wx/string.h>\n'},
     "'geo' is not a window library"),
    ("a library includes one above it",
     {"libs/glo/GLO_Value.h": '#pragma once\n#include "geo/GEO_Box.h"\n'},
     "'geo' stands above 'glo'"),
    ("a model library includes a window library",
     {"libs/map/display/MAP_Display.cpp": '#include "mapw/MAP_Window.h"\n'},
     "may not include 'mapw'"),
    ("the program's model includes its windows",
     {"pcapps/prog/model/VD_Doc.cpp": '#include "VD_Frame.h"\n'},
     "pcapps/prog/model/VD_Doc.cpp:1"),
    ("the program's model includes wxWidgets",
     {"pcapps/prog/model/VD_Doc.cpp": "#include <wx/event.h>\n"},
     "layer 'model' shows no windows"),
    ("a source file in no layer",
     {"libs/map/MAP_Stray.cpp": "int x;\n"},
     "MAP_Stray.cpp: in no layer"),
    ("a library without a level",
     {"libs/zzz/ZZZ_A.h": "#pragma once\n"},
     "library 'zzz' has no level"),
    ("a known exception the tree no longer has",
     {"libs/map/layers.txt": "geometry: geometry/\ndisplay: display/ MAP_Root.*\n"
                             "known: geometry/MAP_Scale.h -> map/display/MAP_Display.h  # gone\n"},
     "is no longer in the tree"),
]


def write(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def run(root):
    p = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


class CheckLayers(unittest.TestCase):
    def test_the_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, TREE)
            code, out = run(root)
            self.assertEqual(code, 0, out)

    def test_each_planted_include_fails_and_names_itself(self):
        for what, files, shows in PLANTED:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                write(root, TREE)
                write(root, files)
                code, out = run(root)
                self.assertEqual(code, 1, out)
                self.assertIn(shows, out)

    def test_a_known_exception_lets_its_include_pass(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, TREE)
            write(root, {
                "libs/map/geometry/MAP_Scale.cpp": '#include "map/display/MAP_Display.h"\n',
                "libs/map/layers.txt": "geometry: geometry/\ndisplay: display/ MAP_Root.*\n"
                                       "known: geometry/MAP_Scale.cpp -> map/display/MAP_Display.h  # why\n",
            })
            code, out = run(root)
            self.assertEqual(code, 0, out)

    def test_a_private_header_is_seen_only_by_its_folder_its_tests_and_the_listed_ones(self):
        private = {
            "libs/map/layers.txt": "geometry: geometry/\ndisplay: display/ MAP_Root.*\n"
                                   "private: display/MAP_Inner*.h  also: fuzz/display/\n",
            "libs/map/display/MAP_InnerState.h": "#pragma once\n",
            "libs/map/display/MAP_Display.cpp": '#include "map/display/MAP_InnerState.h"\n',
            "libs/map/tests/MAP_Display_test.cpp": '#include "map/display/MAP_InnerState.h"\n',
            "fuzz/display/DisplayFuzz.cpp": '#include "map/display/MAP_InnerState.h"\n',
        }
        with tempfile.TemporaryDirectory() as root:
            write(root, TREE)
            write(root, private)
            code, out = run(root)
            self.assertEqual(code, 0, out)
        outside = [
            ("the library's root", "libs/map/MAP_Root.cpp"),
            ("another library", "libs/mapw/MAP_Window.cpp"),
            ("another library's tests", "libs/mapw/tests/MAP_Window_test.cpp"),
            ("a program", "pcapps/prog/VD_Frame2.cpp"),
            ("a fuzzer not listed", "fuzz/other/OtherFuzz.cpp"),
        ]
        for what, planted in outside:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                write(root, TREE)
                write(root, private)
                write(root, {planted: '#include "map/display/MAP_InnerState.h"\n'})
                code, out = run(root)
                self.assertEqual(code, 1, out)
                self.assertIn(f'{planted}:1: "map/display/MAP_InnerState.h" is private to libs/map/display/', out)


# The tree's own sources and layers files, copied without their tests, with
# one upward include planted into a folder of each large library or program.
REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PLANTED_IN_THE_TREE = [
    ("the devices' core includes a device kind",
     {"libs/kdx/core/KDX_Planted.cpp": '#include "kdx/devices/KDX_Gps.h"\n'},
     "libs/kdx/core/KDX_Planted.cpp:1: \"kdx/devices/KDX_Gps.h\": layer 'devices' stands above 'core'"),
    ("a database record includes the document reader's records",
     {"libs/vdb/records/VDB_Planted.cpp": '#include "vdb/doc/VDB_DocRecords.h"\n'},
     "libs/vdb/records/VDB_Planted.cpp:1: \"vdb/doc/VDB_DocRecords.h\": layer 'doc' stands above 'records'"),
    ("the program's model includes its main frame",
     {"pcapps/vardentis/model/VD_Planted.cpp": '#include "frame/VD_MainFrame.h"\n'},
     "pcapps/vardentis/model/VD_Planted.cpp:1: \"frame/VD_MainFrame.h\": layer 'app' stands above 'model'"),
]


def copy_sources(root):
    def skip(folder, names):
        return [n for n in names if n == "tests" or n.startswith(("build", "."))
                or (os.path.isfile(os.path.join(folder, n)) and not n.endswith((".h", ".cpp", ".txt")))]
    for top in ("libs", "pcapps"):
        shutil.copytree(os.path.join(REPO, top), os.path.join(root, top), ignore=skip)


class CheckLayersOfTheTree(unittest.TestCase):
    def test_the_tree_passes_and_each_planted_include_fails(self):
        with tempfile.TemporaryDirectory() as root:
            copy_sources(root)
            code, out = run(root)
            self.assertEqual(code, 0, out)
            for what, files, shows in PLANTED_IN_THE_TREE:
                with self.subTest(what):
                    write(root, files)
                    code, out = run(root)
                    for rel in files:
                        os.remove(os.path.join(root, rel))
                    self.assertEqual(code, 1, out)
                    self.assertIn(shows, out)


if __name__ == "__main__":
    unittest.main()
