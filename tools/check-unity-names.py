#!/usr/bin/env python3
"""Finds file-local names that two source files of one target both define.

The test command builds every target in unity batches: several .cpp files are
compiled as one, so their anonymous namespaces and file-level statics become
one scope. Two definitions with the same signature stop the compiler, but two
functions of one name with different parameters quietly become an overload
set, and a call in one file may then pick the other file's function. This
check lists every name that is file-local in more than one file of a target,
whatever its signature, so that such pairs are renamed before they bite.

Targets are approximated by folders: a library's sources (its folder with
impl/ and pc/), each tests/ and tests/window/ folder, each folder under bench/,
fuzz/ and testing/, and the program's folder.

Exit status 1 and a list when it finds a clash, 0 otherwise.
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
SOURCE = re.compile(r"\.(cpp|cc|cxx)$")

# A declaration at file scope: the name before "(", "=", "{", "[" or ";",
# after the type. Good enough for this tree's style; it errs towards listing.
DECL = re.compile(
    r"^(?:template\s*<[^>]*>\s*)?(?:static\s+|inline\s+|constexpr\s+|const\s+|extern\s+|\[\[\w+\]\]\s+)*"
    r"(?:(?:struct|class|enum(?:\s+class)?|union)\s+(?P<type>\w+)"
    r"|using\s+(?P<alias>\w+)\s*="
    r"|[\w:<>,\s\*&]+?[\s\*&](?P<name>\w+)\s*(?:\(|=|\{|\[|;))")


UNSCOPED_ENUM = re.compile(r"^(?:typedef\s+)?enum(?!\s+(?:class|struct)\b)(?:\s+\w+)?\s*(?::[\w:\s]+)?$")


def strip(text):
    """The text without comments, strings and character literals."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            out.append(" ")
            i = n if j < 0 else j + 2
        elif text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(")" + (m.group(1) if m else "") + '"', i)
            out.append('""')
            i = n if end < 0 else end + len(m.group(1) if m else "") + 2
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def file_local_names(path):
    """Names defined at the top level of anonymous namespaces, or static at
    namespace scope, in one file, and the macros it defines and leaves
    defined (in a batch, a macro of one file reaches the files after it)."""
    text = strip(open(path, encoding="utf-8", errors="replace").read())
    names = set()
    defined = re.findall(r"^\s*#\s*define\s+(\w+)", text, flags=re.M)
    undefined = set(re.findall(r"^\s*#\s*undef\s+(\w+)", text, flags=re.M))
    names.update("macro " + m for m in defined if m not in undefined)
    # A stack of scopes: "anon" for an anonymous namespace, "ns" for a named
    # one, "other" for everything else (bodies, classes, initialisers).
    stack = []
    statement = ""
    for token in re.split(r"([{};])", text):
        if token == "{":
            head = statement.strip()
            if re.search(r"(^|\s)namespace\s*$", head):
                stack.append("anon")
            elif re.search(r"(^|\s)namespace\s+[\w:]+\s*$", head) or re.search(r'extern\s+"C"\s*$', head):
                stack.append("ns")
            elif "anon" in stack and all(s == "anon" or s == "ns" for s in stack) and UNSCOPED_ENUM.match(head):
                # An unscoped enumeration's enumerators are names of the
                # enclosing namespace, and file-local in an anonymous one.
                note(head, stack, names)
                stack.append("enum")
            else:
                if all(s != "other" for s in stack):
                    note(head, stack, names)
                stack.append("other")
            statement = ""
        elif token == "}":
            if stack and stack[-1] == "enum":
                for enumerator in split_top_level(statement):
                    m = re.match(r"\s*(\w+)", enumerator)
                    if m:
                        names.add(m.group(1))
            if stack:
                stack.pop()
            statement = ""
        elif token == ";":
            if all(s != "other" for s in stack):
                note(statement.strip(), stack, names)
            statement = ""
        else:
            statement += token
    return names


def note(head, stack, names):
    head = re.sub(r"^\s*#.*$", "", head, flags=re.M).strip()
    head = re.sub(r"\s+", " ", head)
    if not head or head.startswith(("using namespace", "namespace", "friend", "return", "template class")):
        return
    in_anon = "anon" in stack
    is_static = re.match(r"^(?:template\s*<[^>]*>\s*)?(?:inline\s+|constexpr\s+)*static\s", head) is not None
    if not (in_anon or is_static):
        return
    m = DECL.match(head + ("" if head.endswith(("(", "=", "{", "[", ";")) else ";"))
    if not m:
        return
    name = m.group("type") or m.group("alias") or m.group("name")
    if name and name not in ("operator", "main"):
        # The same alias of the same type may stand in many files.
        if m.group("alias"):
            name += " = " + head.split("=", 1)[1].strip().rstrip(";").strip()
        names.add(name)
        # "constexpr int kWest = 1, kNorth = 2;" declares both.
        if m.group("name"):
            for more in split_top_level(head)[1:]:
                m = re.match(r"\s*[\*&]*\s*(\w+)\s*(?:=|\[|\{|;|$)", more)
                if m:
                    names.add(m.group(1))


def split_top_level(text):
    """The parts of a declaration between the commas outside brackets."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


def target_of(rel):
    parts = rel.split(os.sep)
    folder = os.path.dirname(rel)
    if parts[0] == "fuzz" and "seed" in parts[-1].lower():
        return rel  # the program that writes a fuzz target's seeds
    if parts[0] == "libs" and len(parts) >= 3:
        if parts[2] == "tests":
            return folder
        return os.path.join("libs", parts[1])
    if parts[0] == "pcapps" and len(parts) >= 3:
        if "tests" in parts:
            return folder
        return os.path.join(*parts[:2 + (parts[1] != "vardentis")])
    return folder


def main():
    groups = defaultdict(list)
    for top in ("libs", "pcapps", "testing", "bench", "fuzz"):
        for dirpath, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs[:] = [d for d in dirs if not d.startswith(("build", "."))]
            for f in files:
                if SOURCE.search(f):
                    path = os.path.join(dirpath, f)
                    groups[target_of(os.path.relpath(path, ROOT))].append(path)
    clashes = 0
    for target in sorted(groups):
        owners = defaultdict(list)
        for path in sorted(groups[target]):
            for name in file_local_names(path):
                owners[name].append(os.path.relpath(path, ROOT))
        aliases = defaultdict(set)
        for name in owners:
            if " = " in name:
                aliases[name.split(" = ")[0]].add(name)
        for name in sorted(owners):
            bare = name.split(" = ")[0]
            if " = " in name:
                # Only an alias that names another type elsewhere, or shares
                # its name with something else, is a clash.
                if len(aliases[bare]) == 1 and bare not in owners:
                    continue
                if name != min(aliases[bare]):
                    continue
                files = sorted({f for n in aliases[bare] for f in owners[n]} | set(owners.get(bare, [])))
            else:
                files = owners[name] + [f for n in aliases.get(name, ()) for f in owners[n]]
            if len(files) > 1:
                clashes += 1
                print(f"{target}: '{bare}' is file-local in {', '.join(files)}")
    if clashes:
        print(f"{clashes} file-local name(s) defined in more than one file of a target: unity builds compile"
              " these files together; give each a distinct name or share one definition.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
