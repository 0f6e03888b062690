#!/usr/bin/env python3
"""The longest function bodies in C++ files, by braces read as text: every
body longer than LIMIT lines (default 60), longest first.
usage: scripts/longest-functions.py [--limit N] [FILE...]  (default: the core, Tarvoss/)"""
import argparse
import pathlib
import re
import sys

BLOCK_HEADS = re.compile(r"(namespace|struct|class|enum|extern|union)\b")


def Bodies(path):
    lines = path.read_text(encoding="utf-8", errors="replace").split("\n")
    open_blocks = []  # (line index, header text)
    for index, line in enumerate(lines):
        code = re.sub(r"//.*", "", line)
        code = re.sub(r'"(\\.|[^"\\])*"', '""', code)
        code = re.sub(r"'(\\.|[^'\\])*'", "''", code)
        for character in code:
            if character == "{":
                header, back = line.strip(), index
                while (header.startswith("{") or not header) and back > 0:
                    back -= 1
                    header = lines[back].strip() + " " + header
                open_blocks.append((index, header))
            elif character == "}" and open_blocks:
                start, header = open_blocks.pop()
                # A function: not a type or namespace, and directly inside one.
                if not BLOCK_HEADS.match(header) and all(BLOCK_HEADS.match(h) for _, h in open_blocks):
                    yield index - start + 1, start + 1, header


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--limit", type=int, default=60)
    parser.add_argument("files", nargs="*")
    arguments = parser.parse_args()
    root = pathlib.Path(__file__).resolve().parent.parent
    files = [pathlib.Path(f) for f in arguments.files] or sorted(
        p for p in (root / "Tarvoss").rglob("*") if p.suffix in (".cpp", ".h"))
    found = sorted(((length, f"{path}:{line}", header) for path in files
                    for length, line, header in Bodies(path) if length > arguments.limit), reverse=True)
    for length, where, header in found:
        print(f"{length:4d}  {where}  {header[:80]}")
    print(f"{len(found)} function(s) over {arguments.limit} lines in {len(files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
