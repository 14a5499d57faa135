#!/usr/bin/env python3
"""The dialog class list against small trees: a tree whose every dialog
class is checked or left out passes, and each planted fault fails with the
class or case named."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-dialog-classes.py")
LIST = "pcapps/vardentis/tests/window/VD_DialogClasses.txt"
FIRST = "pcapps/vardentis/tests/window/VD_DialogLayout_wtest.cpp"
SECOND = "pcapps/vardentis/tests/window/VD_DialogLayoutMore_wtest.cpp"

TREE = {
    "libs/afx/AFX_Dialog.h": "class NoRegDialog_t : public ResizableWndBase_t, public wxDialog {\n};\n"
                             "class Dialog_t : public NoRegDialog_t {};\n",
    "libs/afx/AFX_Button.h": "class Button_t : public wxButton {};\n",
    "pcapps/prog/dialogs/VD_GoTo.h": "namespace vd {\nclass GoToDialog_t final : public afx::NoRegDialog_t {\n};\n}\n",
    "pcapps/prog/dialogs/VD_Map.h": "class MapDialog_t : public afx::Dialog_t, public Observer_t<Map_t, int> {};\n",
    # A class of a test is no dialog of the program.
    "pcapps/prog/tests/VD_Fake.h": "class FakeDialog_t : public wxDialog {};\n",
    FIRST: 'const std::vector<Case_t>& Cases() {\n  static const std::vector<Case_t> cases = {\n'
           '      {"GoToPosition", kOkCancel, FrameCommand(1)},\n  };\n}\n',
    SECOND: 'const std::vector<MoreCase_t>& Cases() {\n  static const std::vector<MoreCase_t> cases = {\n'
            '      {{"MapProperties", {"Close"}, Open}, "vd::MapDialog_t"},\n  };\n}\n',
    LIST: "NoRegDialog_t: base: every dialog's\nDialog_t: base: the placed dialogs'\n"
          "GoToDialog_t: GoToPosition  # the Go To dialog\nMapDialog_t: MapProperties\n",
}

# What is planted into the clean tree, and a text the failure must show.
PLANTED = [
    ("a new dialog class in neither",
     {"libs/prt/PRT_Box.h": "class PrintBox_t : public afx::Dialog_t {};\n"},
     "dialog class PrintBox_t is neither"),
    ("a wizard",
     {"pcapps/pwy/PWY_Wizard.h": "class Steps_t : public wxWizard {};\n"},
     "dialog class Steps_t"),
    ("a class the code no longer has",
     {LIST: TREE[LIST] + "GoneDialog_t: left out: gone\n"},
     "GoneDialog_t is no dialog class"),
    ("a case no table has",
     {LIST: TREE[LIST].replace("GoToPosition", "GoToPlace")},
     "case GoToPlace is in no table"),
    ("a left-out class without a reason",
     {LIST: TREE[LIST].replace("MapDialog_t: MapProperties", "MapDialog_t: left out:")},
     "MapDialog_t is left out with no reason"),
    ("a program's own test that runs no layout check",
     {"pcapps/pwy/PWY_About.h": "class About_t : public afx::NoRegDialog_t {};\n",
      "pcapps/pwy/tests/PWY_About_wtest.cpp": "TEST(About, Opens) {}\n",
      LIST: TREE[LIST] + "About_t: checked in: pcapps/pwy/tests/PWY_About_wtest.cpp\n"},
     "PWY_About_wtest.cpp runs no layout check"),
    ("the second table's case opening another class",
     {SECOND: TREE[SECOND].replace('"vd::MapDialog_t"', '"vd::GoToDialog_t"')},
     "opens GoToDialog_t, not MapDialog_t"),
]


def run(top):
    return subprocess.run([sys.executable, SCRIPT, top], capture_output=True, text=True)


class CheckDialogClasses(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="dialog-classes-")

    def tearDown(self):
        shutil.rmtree(self.top)

    def write(self, files):
        for path, text in files.items():
            full = os.path.join(self.top, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)

    def test_a_tree_whose_dialogs_are_all_listed_passes(self):
        self.write(TREE)
        result = run(self.top)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("4 in the code; 2 in the layout check's tables (2 cases), 0 in their own window tests' layout check, 0 left out, 2 bases", result.stdout)

    def test_each_planted_fault_fails_naming_it(self):
        for what, files, shown in PLANTED:
            with self.subTest(what):
                self.write(TREE)
                self.write(files)
                result = run(self.top)
                self.assertEqual(result.returncode, 1, what)
                self.assertIn(shown, result.stdout, what)


if __name__ == "__main__":
    unittest.main()
