#!/usr/bin/env python3
# Holds every source to the table of which folder may include which (cmake/Layers.cmake, which
# the build makes its include paths from), and docs/HACKING.md's copy of the table to it.
"""check_layers.py --source DIR

Exit code 0 when every include is allowed, 1 after one line per fault on stderr.

A row of the table names folders ("x/": the files in x/ and below, but for those a longer row
names; "x/*.h": the files right in x/), what else their code may include (entries of the same
form; "x/" there leaves out what a longer row than x/ names), and the libraries whose headers
it may include ("*": anything). Checked for every tracked C and C++ file of every host, also
those this machine does not build: each `#include "a/b.h"` of the tree is the file's own row's or
an entry's; each `#include <...>` of a library below is one its row names; every file has a row.
"""

import argparse
import os
import re
import subprocess
import sys

# The libraries' headers, by the names the table gives them.
LIBRARIES = {
    "SDL": r"SDL2?/|SDL(_[A-Za-z0-9_]+)?\.h$",
    "FluidSynth": r"fluidsynth(\.h$|/)",
    "FreeType": r"ft2build\.h$|freetype/|FT_[A-Z_]+_H$",
    "iconv": r"iconv\.h$",
    "libpng": r"png\.h$",
    "fontconfig": r"fontconfig/",
    "Windows": r"(windows|mmsystem|mmreg|shlobj|shellapi|knownfolders|objbase|shlwapi|io|direct"
               r"|winbase|winnls)\.h$",
    "emscripten": r"emscripten(\.h$|/)",
    "POSIX": r"(unistd|dlfcn|pwd|poll|pthread|signal|spawn|glob)\.h$|sys/",
    "GoogleTest": r"g(test|mock)/",
    "Google Benchmark": r"benchmark/",
}
SOURCES = (".cpp", ".h", ".c")


def ParseRows(text):
    """[(keys, entries, libraries)] from cmake/Layers.cmake's KARUNEO_LAYER_ROWS."""
    rows = []
    for m in re.finditer(r'^\s*"([^"|]*)\|([^"|]*)\|([^"|]*)"', text, re.M):
        rows.append((tuple(m.group(1).split()), tuple(m.group(2).split()),
                     tuple(re.findall(r"Google \w+|\S+", m.group(3)))))
    return rows


def ParseDocTable(text):
    """The same rows from HACKING's table under "Which folder may include which"."""
    start = text.find("### Which folder may include which")
    if start < 0:
        return None
    rows = []
    for line in text[start:].split("\n")[1:]:
        if line.startswith("#"):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.startswith("|") else []
        if len(cells) != 3 or cells[0] in ("Folder", "") or set(cells[0]) <= set("-"):
            continue
        spans = lambda cell: tuple(re.findall(r"`([^`]+)`", cell))
        libraries = tuple(l.strip() for l in cells[2].split(",") if l.strip() not in ("", "none"))
        entries = spans(cells[1]) if cells[1] != "anything" else ("*",)
        rows.append((spans(cells[0]), entries, libraries if cells[2] != "anything" else ("*",)))
    return rows


def Normal(row):
    return tuple(tuple(sorted(cell)) for cell in row)


def Matches(key, path):
    if key.endswith("/*.h"):
        return os.path.dirname(path) + "/" == key[:-3]
    return path.startswith(key)


def Weight(key):
    return len(key[:-3] if key.endswith("/*.h") else key) + (1 if key.endswith("/*.h") else 0)


class Table:
    def __init__(self, rows):
        self.rows = rows
        self.keys = [k for keys, _, _ in rows for k in keys]

    def Owner(self, path):
        """The longest key that names the file, or None."""
        found = [k for k in self.keys if Matches(k, path)]
        return max(found, key=Weight) if found else None

    def Row(self, key):
        return next(row for row in self.rows if key in row[0])

    def InEntry(self, entry, path):
        if entry == "*":
            return True
        if not Matches(entry, path):
            return False
        # "x/" leaves out what a longer row than x/ names.
        return entry.endswith("/*.h") or Weight(self.Owner(path)) <= Weight(entry)


def Check(source):
    faults = []
    with open(os.path.join(source, "cmake/Layers.cmake"), encoding="utf-8") as f:
        table = Table(ParseRows(f.read()))
    with open(os.path.join(source, "docs/HACKING.md"), encoding="utf-8") as f:
        doc = ParseDocTable(f.read())
    if doc is None:
        faults.append("docs/HACKING.md: no table under \"Which folder may include which\"")
    elif {Normal(r) for r in doc} != {Normal(r) for r in table.rows}:
        for row in sorted({Normal(r) for r in doc} ^ {Normal(r) for r in table.rows}):
            where = "docs/HACKING.md" if row in {Normal(r) for r in doc} else "cmake/Layers.cmake"
            faults.append("%s: a row the other lacks: %s | %s | %s" % (
                where, " ".join(row[0]), " ".join(row[1]), ", ".join(row[2])))
    files = subprocess.run(["git", "-C", source, "ls-files", "-z"], check=True,
                           capture_output=True).stdout.decode("utf-8", "surrogateescape")
    tracked = [f for f in files.split("\0") if f and os.path.exists(os.path.join(source, f))]
    tracked_set = set(tracked)
    includes = {}  # each source's includes of the tree's files
    for f in tracked:
        if not f.endswith(SOURCES):
            continue
        owner = table.Owner(f)
        if owner is None:
            faults.append("%s: no row of the table names its folder" % f)
            continue
        _, entries, libraries = table.Row(owner)
        with open(os.path.join(source, f), encoding="utf-8", errors="surrogateescape") as s:
            text = s.read()
        includes[f] = [i for i in re.findall(r'^\s*#\s*include\s+"([^"]+/[^"]+)"', text, re.M)
                       if i in tracked_set]
        for number, line in enumerate(text.split("\n"), 1):
            m = re.match(r'\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>|([A-Z_][A-Z0-9_]*))', line)
            if not m:
                continue
            local, system, macro = m.groups()
            if local:
                if local not in tracked_set or "/" not in local:
                    continue  # beside the file, or not the tree's
                if table.Owner(local) == owner:
                    continue
                if not any(table.InEntry(e, local) for e in entries):
                    faults.append("%s:%d: %s may not include %s" % (f, number, owner, local))
            else:
                header = system or macro
                for library, pattern in LIBRARIES.items():
                    if re.search(pattern, header) and "*" not in libraries and \
                            library not in libraries:
                        faults.append("%s:%d: %s may not include %s's <%s>" % (
                            f, number, owner, library, header))
    # The table is closed: what a row may include includes only what the row may include too,
    # for the build gives a row's code those headers alone.
    for keys, entries, _ in table.rows:
        if "*" in entries:
            continue
        for key in keys:
            allowed = lambda path: table.Owner(path) == key or any(
                table.InEntry(e, path) for e in entries)
            for header in sorted(includes):
                if not header.endswith(".h") or table.Owner(header) == key or not allowed(header):
                    continue
                for inner in includes[header]:
                    if not allowed(inner):
                        faults.append("%s: may include %s, which includes %s: allow that too" % (
                            key, header, inner))
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    faults = Check(os.path.abspath(args.source))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
