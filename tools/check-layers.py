#!/usr/bin/env python3
"""Fails when an include runs up the declared order of libraries or folders.

Two kinds of layers file say the order, lowest first:

- libs/layers.txt orders the libraries. Each line names one level; the
  libraries on one line may include each other (one link unit). A line
  "windows: a b c" names the libraries that show windows: only they may
  include wxWidgets or another window library's headers.
- libs/<lib>/layers.txt (or pcapps/<program>/layers.txt) orders the folders
  of one large library or program. Each line is "<layer>: <pattern> ...";
  a pattern is a path below the library's folder, where a trailing "/" takes
  the whole folder and "*" stands for any part of one name. A file belongs to
  the first layer one of whose patterns it matches, and every source file of
  the library must belong to one. tests/ folders are never checked: tests may
  reach every layer of what they test.

A library's or program's layers file may also keep headers private:
"private: <pattern> ... also: <folder> ..." names headers below its folder
(patterns as for layers) that only files in the folder of the pattern (the
folder part of "route/MDB_Route*.h" is route/), in the library's own tests/
folders and in the folders listed after "also:" (paths from the top of the
tree, e.g. fuzz/routing/) may include, from wherever in the tree. A private
header keeps a part's inner workings out of the translation units of its
callers, so they are not rebuilt when the inner workings change.

Both kinds may list known exceptions, "known: <file> -> <include>", each
with a comment that says why it stays. A known exception the tree no longer
has is an error too, so the list stays true.

Exit status 1 with a list of the offending includes, 0 otherwise.
"""
import argparse
import fnmatch
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^>"]+)[>"]', re.M)
SOURCE = (".h", ".hpp", ".cpp", ".cc", ".cxx")


def strip_comment(line):
    return line.split("#", 1)[0].strip()


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return [(n, raw.rstrip("\n")) for n, raw in enumerate(f, 1)]


def parse_known(rest, path, n, errors):
    m = re.match(r"^(\S+)\s*->\s*(\S+)$", rest)
    if not m:
        errors.append(f"{path}:{n}: a known exception reads 'known: <file> -> <include>'")
        return None
    return (m.group(1), m.group(2))


class Library:
    """The order of the libraries below libs/."""

    def __init__(self, path, errors):
        self.path = path
        self.level = {}
        self.windows = set()
        self.known = {}
        level = 0
        for n, raw in read_lines(path):
            line = strip_comment(raw)
            if not line:
                continue
            if line.startswith("windows:"):
                self.windows.update(line.split(":", 1)[1].split())
            elif line.startswith("known:"):
                k = parse_known(line.split(":", 1)[1].strip(), path, n, errors)
                if k:
                    self.known[k] = False
            else:
                for lib in line.split():
                    if lib in self.level:
                        errors.append(f"{path}:{n}: '{lib}' stands twice")
                    self.level[lib] = level
                level += 1
        for lib in self.windows:
            if lib not in self.level:
                errors.append(f"{path}: window library '{lib}' has no level")


class Unit:
    """The order of the folders of one library or program."""

    def __init__(self, root, path, errors):
        self.root = root
        self.path = path
        self.layers = []  # (name, [patterns])
        self.windows = None  # the layers that may include wxWidgets, when the file says
        self.known = {}
        self.private = []  # ([patterns], [folders from the top of the tree that may include them])
        for n, raw in read_lines(path):
            line = strip_comment(raw)
            if not line:
                continue
            name, sep, rest = line.partition(":")
            if not sep:
                errors.append(f"{path}:{n}: a layer reads '<layer>: <pattern> ...'")
                continue
            if name.strip() == "windows":
                self.windows = set(rest.split())
                continue
            if name.strip() == "known":
                k = parse_known(rest.strip(), path, n, errors)
                if k:
                    self.known[k] = False
                continue
            if name.strip() == "private":
                patterns, _, also = rest.partition("also:")
                if not patterns.split():
                    errors.append(f"{path}:{n}: a private line reads 'private: <pattern> ... also: <folder> ...'")
                    continue
                self.private.append((patterns.split(), [a.rstrip("/") + "/" for a in also.split()]))
                continue
            self.layers.append((name.strip(), rest.split()))

    def layer_of(self, rel):
        """The index of the layer a path below the unit belongs to, or None."""
        parts = rel.split("/")
        for i, (_, patterns) in enumerate(self.layers):
            for p in patterns:
                if p.endswith("/"):
                    if rel.startswith(p):
                        return i
                    continue
                pp = p.split("/")
                if len(pp) == len(parts) and all(fnmatch.fnmatchcase(a, b) for a, b in zip(parts, pp)):
                    return i
        return None


    def private_rule(self, rel):
        """The folder below the unit and the outside folders that may include a
        private header, or None when the header is not private."""
        parts = rel.split("/")
        for patterns, also in self.private:
            for p in patterns:
                pp = p.split("/")
                if len(pp) == len(parts) and all(fnmatch.fnmatchcase(a, b) for a, b in zip(parts, pp)):
                    return ("/".join(pp[:-1]) + "/" if len(pp) > 1 else ""), also
        return None


def sources(folder):
    for dirpath, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if d != "tests" and not d.startswith(("build", ".")))
        for f in sorted(files):
            if f.endswith(SOURCE):
                yield os.path.join(dirpath, f)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in INCLUDE.finditer(text):
        yield m.group(1), m.group(2), text.count("\n", 0, m.start()) + 1


def tree_sources(root):
    """Every source file of the tree, tests included."""
    for top in ("libs", "pcapps", "testing", "tools", "bench", "fuzz"):
        base = os.path.join(root, top)
        for dirpath, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if not d.startswith(("build", ".")))
            for f in sorted(files):
                if f.endswith(SOURCE):
                    yield os.path.join(dirpath, f)


def check_private(root, units, errors):
    """Includes of private headers from outside the folders they are kept for."""
    guarded = [u for u in units if u.private]
    if not guarded:
        return
    libs_dir = os.path.join(root, "libs")
    for path in tree_sources(root):
        rel_root = os.path.relpath(path, root).replace(os.sep, "/")
        for kind, target, line in includes(path):
            if kind == "<":
                continue
            for c in (os.path.join(libs_dir, target), os.path.join(os.path.dirname(path), target)):
                c = os.path.normpath(c)
                if os.path.isfile(c):
                    break
            else:
                continue
            for unit in guarded:
                if not c.startswith(unit.root + os.sep):
                    continue
                rule = unit.private_rule(os.path.relpath(c, unit.root).replace(os.sep, "/"))
                if rule is None:
                    continue
                own, also = rule
                unit_rel = os.path.relpath(unit.root, root).replace(os.sep, "/") + "/"
                inner = rel_root[len(unit_rel):] if rel_root.startswith(unit_rel) else None
                if inner is not None and (inner.startswith(own) or inner.startswith("tests/")):
                    continue
                if any(rel_root.startswith(a) for a in also):
                    continue
                errors.append(f"{rel_root}:{line}: \"{target}\" is private to {unit_rel}{own} "
                              f"in {os.path.relpath(unit.path, root)}")


def check(root):
    errors = []
    libs_dir = os.path.join(root, "libs")
    order_path = os.path.join(libs_dir, "layers.txt")
    if not os.path.isfile(order_path):
        return [f"{order_path}: missing"]
    order = Library(order_path, errors)
    lib_names = sorted(d for d in os.listdir(libs_dir) if os.path.isdir(os.path.join(libs_dir, d)))
    for lib in lib_names:
        if lib not in order.level:
            errors.append(f"{order_path}: library '{lib}' has no level")

    # Libraries and programs whose folders are ordered.
    units = []
    for top in ("libs", "pcapps"):
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for d in sorted(os.listdir(base)):
            lp = os.path.join(base, d, "layers.txt")
            if os.path.isfile(lp):
                units.append(Unit(os.path.join(base, d), lp, errors))

    # Library order and the window rule.
    for lib in lib_names:
        if lib not in order.level:
            continue
        for path in sources(os.path.join(libs_dir, lib)):
            rel = os.path.relpath(path, libs_dir)
            for kind, target, line in includes(path):
                where = f"libs/{rel}:{line}"
                if kind == "<":
                    if target.startswith("wx/") and lib not in order.windows:
                        errors.append(f"{where}: <{target}>: '{lib}' is not a window library")
                    continue
                other = target.split("/", 1)[0]
                if other == lib or other not in order.level or "/" not in target:
                    continue
                key = (f"libs/{rel}", target)
                if key in order.known:
                    order.known[key] = True
                    continue
                if other in order.windows and lib not in order.windows:
                    errors.append(f"{where}: \"{target}\": '{lib}' is no window library and may not include '{other}'")
                elif order.level[other] > order.level[lib]:
                    errors.append(f"{where}: \"{target}\": '{other}' stands above '{lib}' in libs/layers.txt")
    for (f, t), seen in order.known.items():
        if not seen:
            errors.append(f"{order_path}: known exception {f} -> {t} is no longer in the tree")

    # Folder order inside a library or program.
    for unit in units:
        name = os.path.basename(unit.root)
        unit_rel = os.path.relpath(unit.root, root)
        for path in sources(unit.root):
            rel = os.path.relpath(path, unit.root).replace(os.sep, "/")
            own = unit.layer_of(rel)
            if own is None:
                errors.append(f"{unit_rel}/{rel}: in no layer of {os.path.relpath(unit.path, root)}")
                continue
            for kind, target, line in includes(path):
                if kind == "<":
                    if target.startswith("wx/") and unit.windows is not None and unit.layers[own][0] not in unit.windows:
                        errors.append(f"{unit_rel}/{rel}:{line}: <{target}>: layer '{unit.layers[own][0]}' shows no windows")
                    continue
                # Headers are named from libs/ ("map/render/X.h"), from the
                # program's folder ("model/X.h") or beside the file.
                candidates = []
                if target.startswith(name + "/"):
                    candidates.append(target[len(name) + 1:])
                candidates.append(os.path.normpath(os.path.join(os.path.dirname(rel), target)).replace(os.sep, "/"))
                candidates.append(target)
                hit = next((c for c in candidates if os.path.isfile(os.path.join(unit.root, c))), None)
                if hit is None or hit.startswith("tests/"):
                    continue
                theirs = unit.layer_of(hit)
                if theirs is None or theirs <= own:
                    continue
                key = (rel, target)
                if key in unit.known:
                    unit.known[key] = True
                    continue
                errors.append(
                    f"{unit_rel}/{rel}:{line}: \"{target}\": layer '{unit.layers[theirs][0]}' stands above "
                    f"'{unit.layers[own][0]}' in {os.path.relpath(unit.path, root)}")
        for (f, t), seen in unit.known.items():
            if not seen:
                errors.append(f"{os.path.relpath(unit.path, root)}: known exception {f} -> {t} is no longer in the tree")
    check_private(root, units, errors)
    return errors


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.abspath(os.path.join(os.path.dirname(__file__), "..")))
    args = parser.parse_args()
    errors = check(args.root)
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include(s) against the declared layers: move the piece to the layer where it belongs,"
              " or reach the upper one through an interface the lower layer declares.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
