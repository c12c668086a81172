#!/usr/bin/env python3
"""Checks that the harness's folders form one line, each including only headers of its own
folder, of the folders below it and the public headers:

    platform -> core -> options -> selection -> execution -> reports -> the entry

The entry (the .cpp files at the top of harness/) may include every folder. The public headers
(harness/include/harness/) include no folder at all. Prints every include that breaks the line
and exits 1 when there is one, 0 otherwise.

    tools/check_folder_line.py [source root]
"""

import pathlib
import re
import sys

LINE = ("platform", "core", "options", "selection", "execution", "reports")
ENTRY = len(LINE)
PUBLIC = -1
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([A-Za-z0-9_]+)/[^">]*[">]')
SOURCE_SUFFIXES = (".cpp", ".hpp")


def rank_of(harness_dir, path):
    """The place of a source file in the line: its folder's index, ENTRY for the entry's own
    files, PUBLIC for the public headers; None for files outside the line."""
    relative = path.relative_to(harness_dir)
    if len(relative.parts) == 1:
        return ENTRY
    if relative.parts[0] == "include":
        return PUBLIC
    if relative.parts[0] in LINE:
        return LINE.index(relative.parts[0])
    return None


def allowed(rank, folder):
    if folder not in LINE:
        return True
    if rank == PUBLIC:
        return False
    return LINE.index(folder) <= rank


def breaks_of(root):
    harness_dir = root / "harness"
    for path in sorted(harness_dir.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES:
            continue
        rank = rank_of(harness_dir, path)
        if rank is None:
            continue
        lines = path.read_text(encoding="utf-8").splitlines()
        for number, line in enumerate(lines, start=1):
            match = INCLUDE.match(line)
            if match and not allowed(rank, match.group(1)):
                yield f"{path.relative_to(root)}:{number}: {line.strip()}"


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).parent.parent)
    breaks = list(breaks_of(root.resolve()))
    for found in breaks:
        print(f"{found}: includes a folder above its own", file=sys.stderr)
    if breaks:
        print("the line is: " + " -> ".join(LINE) + " -> the entry", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
