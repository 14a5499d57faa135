#!/usr/bin/env python3
"""Lists the C++ functions longer than a limit (default 120 lines).

    tools/long-functions.py [--limit N] [--commit REV] [FILE ...]

With files, looks at those; otherwise at the C++ sources the commit (default
HEAD) changed. A report, never a gate: the exit status is 0 whatever it finds.

A function is found from the line that opens its body: a line whose code,
after the parameter list's closing parenthesis (and qualifiers such as const,
noexcept, override or a trailing return type or member initialisers), ends
in '{'; its end is the matching brace. Comments, strings and character
literals are blanked first so that braces inside them do not count. Good
enough for a report; it misses nothing that matters here, and it may take an
odd macro for a function.
"""
import argparse
import os
import re
import subprocess
import sys

SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".h", ".hpp")
# Statements that open a block with a parenthesised head and are no function.
NOT_FUNCTIONS = re.compile(r"^\s*(?:\}\s*)?(?:else\s+)?(?:if|for|while|switch|catch|do|return|constexpr\s+if)\b")
# What may stand between a parameter list's ')' and the body's '{'.
TAIL = re.compile(r"\)\s*(?:const|volatile|noexcept(?:\([^()]*\))?|override|final|mutable|&&?|->\s*[\w:<>,\s*&]+|\s)*\s*(?::.*)?\{\s*$")
NAME = re.compile(r"([~\w:]+(?:operator\s*[^\s(]+)?)\s*\($")


def blank_comments_and_literals(text):
    """Returns text with comments, strings and char literals turned into
    spaces, keeping every newline so that line numbers stay."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^()\\\s]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            close = ")" + m.group(1) + '"'
            j = text.find(close, i + m.end())
            j = n if j < 0 else j + len(close)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            # A digit separator (1'000) is no literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum() and \
                    (i + 2 >= n or text[i + 2] != "'"):
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def signature_name(lines, index):
    """The function's name if the body opened on lines[index] follows a
    parameter list, else None. Looks back a few lines for the '('."""
    head = ""
    for k in range(index, max(-1, index - 8), -1):
        head = lines[k].strip() + " " + head
        if lines[k].strip().startswith("#"):
            return None
        if ";" in lines[k] and k != index:
            head = head[head.rfind(";") + 1:]
            break
        if "(" in lines[k]:
            break
    head = head.strip()
    if NOT_FUNCTIONS.match(head) or "=" in head.split("(", 1)[0] or not TAIL.search(head):
        return None
    # The parameter list: from the '(' that balances the last ')' before the tail.
    depth, close = 0, None
    cut = TAIL.search(head).start()
    for pos in range(cut, -1, -1):
        if head[pos] == ")":
            depth += 1
        elif head[pos] == "(":
            depth -= 1
            if depth == 0:
                close = pos
                break
    if close is None:
        return None
    m = NAME.search(head[:close + 1])
    if not m or m.group(1) in ("if", "for", "while", "switch", "catch", "sizeof", "decltype", "alignof"):
        return None
    return m.group(1)


def long_functions(path, limit):
    with open(path, encoding="utf-8", errors="replace") as f:
        code = blank_comments_and_literals(f.read())
    lines = code.split("\n")
    found = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.rstrip().endswith("{"):
            name = signature_name(lines, i)
            if name:
                depth, j = 0, i
                while j < len(lines):
                    depth += lines[j].count("{") - lines[j].count("}")
                    if depth <= 0:
                        break
                    j += 1
                length = j - i + 1
                if length > limit:
                    found.append((i + 1, length, name))
                # Functions inside it (lambdas aside) are rare: carry on after it.
                i = j + 1
                continue
        i += 1
    return found


def changed_files(commit):
    out = subprocess.run(["git", "diff-tree", "--no-commit-id", "--name-only", "-r", "--diff-filter=AMR", commit],
                         capture_output=True, text=True, check=False)
    return [p for p in out.stdout.split() if p.endswith(SOURCE_SUFFIXES) and os.path.isfile(p)]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--limit", type=int, default=120)
    parser.add_argument("--commit", default="HEAD")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    files = args.files or changed_files(args.commit)
    total = 0
    for path in files:
        for line, length, name in long_functions(path, args.limit):
            print(f"{path}:{line}: {name} is {length} lines")
            total += 1
    scope = "the given files" if args.files else f"the {len(files)} C++ files {args.commit} changed"
    print(f"{total} function(s) over {args.limit} lines in {scope}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
