#!/usr/bin/env python3
"""Fails when a dialog class of the programs is neither in the dialog layout
check nor left out of it with a reason.

A dialog class is a class of libs/ or pcapps/ (tests/ folders aside) that
derives, through any number of steps, from wxDialog, wxWizard or
wxPropertySheetDialog. The list (pcapps/vardentis/tests/window/
VD_DialogClasses.txt) gives each one a line:

    <class>: <case> [<case> ...]     the layout check's cases that open it
    <class>: left out: <reason>      a dialog the check does not open, and why
    <class>: base: <reason>          a base no program shows by itself
    <class>: checked in: <file>      a window test of its own program or library puts it
                                     to the layout check (Pellworthy's, the print box)

The cases are the names of the layout check's tables (the window tests
VD_DialogLayout*_wtest.cpp, an entry starting with its quoted name); a
case of the second table also names its dialog's class, which must be the
one the list gives it. A class the list names that the code no longer has,
a case no table has and a reason left empty are errors too, so the list
stays true.

Exit status 1 with the faults, 0 with the figures otherwise.
"""
import argparse
import os
import re
import sys

ROOTS = {"wxDialog", "wxWizard", "wxPropertySheetDialog"}
LIST = "pcapps/vardentis/tests/window/VD_DialogClasses.txt"
TABLES = "pcapps/vardentis/tests/window"
TABLE_FILE = re.compile(r"^VD_DialogLayout\w*_wtest\.cpp$")

CLASS = re.compile(r"\b(?:class|struct)\s+(?:[A-Z_]+_EXPORT\s+)?(\w+)(?:\s+final)?\s*:(?!:)\s*([^{;()]*?)\{", re.S)
# A table entry: {"Name", ... or, in the second table, {{"Name", ...
CASE = re.compile(r'^\s*\{\{?"(\w+)",|\bCase_t \w+\{"(\w+)",', re.M)
# The second table's entries end with the dialog's class: ..., "ns::Class_t"},
CASE_CLASS = re.compile(r'\{\{"(\w+)",.*?\},\s*"(?:\w+::)*(\w+)"\}', re.S)


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def base_names(clause):
    # Template arguments aside: Base_t<A, B> is one base.
    while True:
        shorter = re.sub(r"<[^<>]*>", "", clause)
        if shorter == clause:
            break
        clause = shorter
    names = []
    for part in clause.split(","):
        words = [w for w in part.split() if w not in ("public", "protected", "private", "virtual")]
        if words:
            names.append(words[-1].split("::")[-1])
    return names


def dialog_classes(top):
    """{class: file} of every class deriving from a dialog root."""
    bases, where = {}, {}
    for folder in ("libs", "pcapps"):
        for d, dirs, files in os.walk(os.path.join(top, folder)):
            dirs[:] = sorted(x for x in dirs if x != "tests")
            for f in sorted(files):
                if not f.endswith((".h", ".hpp", ".cpp")):
                    continue
                path = os.path.join(d, f)
                with open(path, encoding="utf-8", errors="replace") as src:
                    text = strip_comments(src.read())
                for m in CLASS.finditer(text):
                    bases.setdefault(m.group(1), set()).update(base_names(m.group(2)))
                    where.setdefault(m.group(1), os.path.relpath(path, top))
    found = set()
    grew = True
    while grew:
        grew = False
        for name, of in bases.items():
            if name not in found and (of & ROOTS or of & found):
                found.add(name)
                grew = True
    return {name: where[name] for name in found}


def read_list(path):
    """{class: (kind, cases or reason, line)}; faults of the list's form."""
    entries, faults = {}, []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            name, sep, rest = line.partition(":")
            name, rest = name.strip(), rest.strip()
            where = f"{LIST}:{number}"
            if not sep or not re.fullmatch(r"\w+", name):
                faults.append(f"{where}: not '<class>: ...'")
                continue
            if name in entries:
                faults.append(f"{where}: {name} listed twice")
            for kind in ("left out", "base", "checked in"):
                if rest.startswith(kind + ":"):
                    reason = rest[len(kind) + 1:].strip()
                    if not reason:
                        faults.append(f"{where}: {name} is {kind} with no reason")
                    entries[name] = (kind, reason, where)
                    break
            else:
                cases = rest.split()
                if not cases:
                    faults.append(f"{where}: {name} names no case and no reason")
                entries[name] = ("checked", cases, where)
    return entries, faults


def read_tables(folder):
    """The tables' case names, and the second table's {case: class}."""
    cases, classes = set(), {}
    for f in sorted(os.listdir(folder)):
        if not TABLE_FILE.match(f):
            continue
        with open(os.path.join(folder, f), encoding="utf-8") as src:
            text = strip_comments(src.read())
        cases.update(a or b for a, b in CASE.findall(text))
        for case, name in CASE_CLASS.findall(text):
            classes[case] = name
    return cases, classes


def check(top):
    code = dialog_classes(top)
    entries, faults = read_list(os.path.join(top, LIST))
    cases, table_classes = read_tables(os.path.join(top, TABLES))
    for name in sorted(code):
        if name not in entries:
            faults.append(f"{code[name]}: dialog class {name} is neither in the layout check's tables "
                          f"nor left out with a reason in {LIST}")
    for name, (kind, detail, where) in sorted(entries.items()):
        if name not in code:
            faults.append(f"{where}: {name} is no dialog class of the code")
        if kind == "checked in":
            test = os.path.join(top, detail)
            text = open(test, encoding="utf-8").read() if os.path.isfile(test) else ""
            if "LayoutCheck_t" not in text:
                faults.append(f"{where}: {detail} runs no layout check")
            continue
        if kind != "checked":
            continue
        for case in detail:
            if case not in cases:
                faults.append(f"{where}: {name}'s case {case} is in no table")
            elif case in table_classes and table_classes[case] != name:
                faults.append(f"{where}: the table's case {case} opens {table_classes[case]}, not {name}")
    for case, name in sorted(table_classes.items()):
        kind, detail, _ = entries.get(name, ("", [], ""))
        if kind == "checked" and case not in detail:
            faults.append(f"{LIST}: {name} leaves out the case {case} that opens it")
    kinds = [kind for kind, _, _ in entries.values()]
    figures = (len(code), kinds.count("checked"), kinds.count("checked in"), kinds.count("left out"),
               kinds.count("base"), len(cases))
    return faults, figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("top", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    top = os.path.abspath(parser.parse_args().top)
    faults, (found, checked, elsewhere, left, bases, cases) = check(top)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"dialog classes: {found} in the code; {checked} in the layout check's tables ({cases} cases), "
          f"{elsewhere} in their own window tests' layout check, {left} left out, {bases} bases")
    return 0


if __name__ == "__main__":
    sys.exit(main())
