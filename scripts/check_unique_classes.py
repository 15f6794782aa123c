#!/usr/bin/env python3
"""Checks that every class of the two libraries is defined in one header only: two
definitions of one name break the one-definition rule, and whichever the linker keeps is
what the code and its tests get.

Usage: check_unique_classes.py <source root>    (exit 1 and a line per name defined twice)"""
import collections
import os
import re
import sys

DEFINITION = re.compile(r'^(?:class|struct)\s+(\w+)(?:\s+final)?\s*(?::.*)?\{?\s*$')
OPENS = re.compile(r'^namespace\s+(\w+)\s*\{')
CLOSES = re.compile(r'^\}\s*//\s*namespace')


def definitions(path):
    """The top-level classes of a header, each with its namespaces."""
    names = []
    scope = []
    with open(path, encoding="utf-8") as header:
        for line in header:
            if OPENS.match(line):
                scope.append(OPENS.match(line).group(1))
            elif CLOSES.match(line) and scope:
                scope.pop()
            elif DEFINITION.match(line):
                names.append("::".join(scope + [DEFINITION.match(line).group(1)]))
    return names


def main(root):
    places = collections.defaultdict(list)
    for library in ("ZuvoDataKit", "Zuvo"):
        for folder, _, files in os.walk(os.path.join(root, library)):
            for name in sorted(files):
                if name.endswith(".h"):
                    path = os.path.join(folder, name)
                    for defined in definitions(path):
                        places[defined].append(os.path.relpath(path, root))
    faults = [f"{name} is defined in {', '.join(sorted(paths))}" for name, paths in sorted(places.items())
              if len(paths) > 1]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
