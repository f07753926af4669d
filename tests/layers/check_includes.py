#!/usr/bin/python3
"""Fails on an #include "..." that the layer table does not allow.

check_includes.py RULES ROOT [--pairs]

Every C and C++ file under ROOT (headers, sources, and the .in templates that
CMake turns into headers) is read; each quoted include is placed in the unit
that holds the file it names, and the pair (the including file's unit, that
unit) must be one the table allows. A unit is a folder or a single file of the
table; a path belongs to the longest unit that holds it, a unit may always
include itself, and * stands for every unit. A file unit inside a folder unit
is a header that folder offers to units of other rules: the folder's own files
include it freely, and it may include what the folder may, and the folder.
--pairs prints the pairs the tree uses, with their counts, instead of checking
them.

Exit status 0 when every include is allowed, 1 when one is not (each named as
FILE:LINE: with the pair), 2 for a table or tree that cannot be read.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".h.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# The build trees' folder at the root; any other build tree is known by its
# CMakeCache.txt. Hidden folders (version control) are skipped as well.
BUILD_FOLDER = "build"


class TableError(Exception):
    pass


def read_rules(path):
    """{unit: set of units it may include}, in the order of the table."""
    rules = {}
    unit = None
    with open(path, encoding="utf-8") as table:
        for number, raw in enumerate(table, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            # An indented line without a colon goes on with the unit above.
            if raw[0].isspace() and ":" not in line and unit is not None:
                rules[unit].update(target.rstrip("/") for target in line.split())
                continue
            unit, colon, targets = line.partition(":")
            unit = unit.strip().rstrip("/")
            if not colon or not unit:
                raise TableError(f"{path}:{number}: expected 'UNIT: UNIT UNIT ...'")
            if unit in rules:
                raise TableError(f"{path}:{number}: {unit} is in the table twice")
            rules[unit] = {target.rstrip("/") for target in targets.split()}
    for unit, targets in rules.items():
        if "*" in targets:
            targets.discard("*")
            targets.update(rules)
        for target in targets - set(rules):
            raise TableError(f"{path}: {unit} may include {target}, which is no unit of the table")
    return rules


def is_file_unit(unit):
    return unit.endswith(SOURCE_SUFFIXES)


def enclosing_folder(unit, units):
    """The longest folder unit that holds a file unit, or None."""
    folders = [u for u in units if not is_file_unit(u) and unit.startswith(u + "/")]
    return max(folders, key=len, default=None)


class Layers:
    """The table's rules, with file units read as part of their folders."""

    def __init__(self, rules):
        self.rules = rules
        self.may = {}
        for unit, targets in rules.items():
            folder = enclosing_folder(unit, rules) if is_file_unit(unit) else None
            self.may[unit] = targets | ({folder} | rules[folder] if folder else set())

    def allows(self, source_unit, target_unit):
        may = self.may[source_unit] | {source_unit}
        if target_unit in may:
            return True
        folder = enclosing_folder(target_unit, self.rules) if is_file_unit(target_unit) else None
        return folder is not None and folder in may


def unit_of(path, units):
    """The longest unit holding `path` (a path relative to the root), or None."""
    best = None
    for unit in units:
        if (path == unit or path.startswith(unit + "/")) and (best is None or len(unit) > len(best)):
            best = unit
    return best


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        if "CMakeCache.txt" in files:
            subfolders[:] = []
            continue
        at_root = os.path.samefile(folder, root)
        subfolders[:] = sorted(
            d for d in subfolders if not d.startswith(".") and not (at_root and d == BUILD_FOLDER))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


class Resolver:
    """Where a quoted include is found, the way the build's include paths find
    it: beside the including file, from the root, from a folder above the
    including file (a target's own include directory), or as the one file of
    the tree whose path ends so. A header that CMake writes from a template is
    found by its template (NAME.in)."""

    def __init__(self, root, files):
        self.root = root
        self.files = set(files)

    def exists(self, path):
        return path in self.files or path + ".in" in self.files

    def resolve(self, including, name):
        folder = os.path.dirname(including)
        candidates = [os.path.normpath(os.path.join(folder, name)), os.path.normpath(name)]
        while folder:
            folder = os.path.dirname(folder)
            candidates.append(os.path.normpath(os.path.join(folder, name)))
        for candidate in candidates:
            candidate = candidate.replace(os.sep, "/")
            if self.exists(candidate):
                return candidate
        ending = "/" + name
        matches = sorted(f for f in self.files if f.endswith(ending) or f.endswith(ending + ".in"))
        if len(matches) == 1:
            return matches[0]
        # Written by the build where no template shows: named from the root.
        return name


def includes_of(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def check(rules_path, rules, root, list_pairs):
    files = list(source_files(root))
    resolver = Resolver(root, files)
    layers = Layers(rules)
    faults = []
    pairs = {}
    for path in files:
        source_unit = unit_of(path, rules)
        if source_unit is None:
            faults.append(f"{path}: in no unit of the table")
            continue
        for number, name in includes_of(root, path):
            target = resolver.resolve(path, name)
            target_unit = unit_of(target, rules)
            if target_unit is None:
                faults.append(f"{path}:{number}: includes \"{name}\", which is in no unit of the table")
                continue
            pairs[(source_unit, target_unit)] = pairs.get((source_unit, target_unit), 0) + 1
            if not layers.allows(source_unit, target_unit):
                faults.append(f"{path}:{number}: includes \"{name}\": {source_unit} -> {target_unit} is not allowed")
    if list_pairs:
        for (source_unit, target_unit), count in sorted(pairs.items()):
            print(f"{count:5} {source_unit} -> {target_unit}")
        return 0
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} against the layer table {rules_path}")
        return 1
    print(f"{len(files)} files, every include allowed by the layer table")
    return 0


def main(arguments):
    list_pairs = "--pairs" in arguments
    arguments = [a for a in arguments if a != "--pairs"]
    if len(arguments) != 2:
        print("usage: check_includes.py RULES ROOT [--pairs]", file=sys.stderr)
        return 2
    rules_path, root = arguments
    try:
        rules = read_rules(rules_path)
        if not os.path.isdir(root):
            raise TableError(f"{root}: not a folder")
        return check(rules_path, rules, root, list_pairs)
    except (OSError, TableError) as error:
        print(f"check_includes: {error}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
