#!/usr/bin/env python3
"""Fails naming every #include "..." in src/ that points up a layer or closes a loop between areas.

Usage: include_directions.py <src folder>
"""
import fnmatch
import os
import re
import sys
from collections import defaultdict

# Each layer: the folders it holds (relative to src/, shell patterns per folder name), then the layers
# it may include besides itself. Anything not named here may be included only by the host.
LAYERS = [
    ("core", ["core"], []),
    ("l10n", ["l10n"], ["core"]),
    ("domain", ["domain"], ["core", "l10n"]),
    ("data", ["data"], ["core", "l10n", "domain"]),
    ("channel", ["channel"], ["core"]),
    ("plugin facades", ["quor_*/lib"], ["core", "l10n", "domain", "channel"]),
    ("services", ["services"], ["core", "l10n", "domain", "data", "channel", "plugin facades"]),
    ("app", ["app"], ["core", "l10n", "domain", "data", "channel", "plugin facades", "services"]),
    ("features", ["features"], ["core", "l10n", "domain", "data", "channel", "plugin facades", "services", "app"]),
    ("plugin hosts", ["quor_*/host"],
     ["core", "l10n", "domain", "data", "channel", "plugin facades", "services", "app"]),
    ("host", ["host"],
     ["core", "l10n", "domain", "data", "channel", "plugin facades", "services", "app", "features", "plugin hosts"]),
]

# Layers whose areas (the folders one level down) may use each other, but never in a loop. The
# app's folders are the application's wiring and lean on each other by design.
AREA_LAYERS = {"domain", "data", "services", "features"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    parts = path.split("/")
    for name, folders, _ in LAYERS:
        for folder in folders:
            pattern = folder.split("/")
            if len(parts) > len(pattern) and all(fnmatch.fnmatchcase(q, p) for p, q in zip(pattern, parts)):
                return name
    return None


def area_of(path):
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else None


def includes(src):
    for folder, _, files in os.walk(src):
        for file in sorted(files):
            if not file.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, file)
            rel = os.path.relpath(path, src)
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    # Generated headers and same-folder names are not paths below src/.
                    if match and os.path.isfile(os.path.join(src, match.group(1))):
                        yield rel, number, match.group(1)


def loops(edges):
    """The area pairs that reach each other, with the includes from the first to the second."""
    reach = defaultdict(set)
    for a, b in edges:
        reach[a].add(b)
    changed = True
    while changed:
        changed = False
        for a in list(reach):
            more = set().union(*(reach.get(b, set()) for b in reach[a])) - reach[a]
            if more:
                reach[a] |= more
                changed = True
    return {(a, b) for a, b in edges if a in reach.get(b, set())}


def main():
    src = sys.argv[1]
    allowed = {name: set(below) | {name} for name, _, below in LAYERS}
    faults = []
    area_edges = defaultdict(list)
    for rel, number, target in includes(src):
        source_layer, target_layer = layer_of(rel), layer_of(target)
        if source_layer is None or target_layer is None:
            faults.append(f"{rel}:{number}: {target}: outside every layer")
        elif target_layer not in allowed[source_layer]:
            faults.append(f"{rel}:{number}: {target}: {source_layer} must not include {target_layer}")
        elif source_layer == target_layer and source_layer in AREA_LAYERS:
            a, b = area_of(rel), area_of(target)
            if a and b and a != b:
                area_edges[(f"{source_layer}/{a}", f"{source_layer}/{b}")].append(f"{rel}:{number}: {target}")
    for a, b in sorted(loops(area_edges)):
        for place in area_edges[(a, b)]:
            faults.append(f"{place}: {a} and {b} include each other")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer order")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
