#!/usr/bin/env python3
"""Checks the direction of the source tree's layers.

platform/ (the engine) never includes the game's folders, and no two folders of src/
include each other, directly or round a longer loop. Folders are src/platform/<part> and
the game's src/<folder>; includes are the quoted ones, named from src/.
Usage: tools/check_layers.py [SRC_DIR]   (exit 1 with a line per fault)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

def folder_of(path):
    """The layer folder of a path relative to src/: platform/<part> or the game folder."""
    parts = path.split("/")
    if len(parts) < 2:
        return None  # files at the top of src/ (the one list of types) stand above all folders
    if parts[0] == "platform":
        return "platform/" + parts[1] if len(parts) > 2 else None
    return parts[0]


def collect(src):
    edges = {}  # folder -> {folder it includes -> first file that does}
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            here = folder_of(rel)
            if here is None:
                continue
            with open(full, encoding="utf-8") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                there = folder_of(target)
                if there is None or there == here:
                    continue
                edges.setdefault(here, {}).setdefault(there, rel)
    return edges


def loops(edges):
    """Groups of folders that reach each other (strongly connected), each sorted, once."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, {})):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return sorted(groups)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src")
    if not os.path.isdir(src):
        print(f"check_layers: {src} is not a folder")
        return 2
    edges = collect(src)
    faults = []
    for here, targets in sorted(edges.items()):
        if not here.startswith("platform/"):
            continue
        for there, where in sorted(targets.items()):
            if not there.startswith("platform/"):
                faults.append(f"{where}: the engine includes the game's {there}/")
    # The engine's includes of game folders are reported above; the loops they close are not.
    upward = {}
    for here, targets in edges.items():
        for there, where in targets.items():
            if there.startswith("platform/") or not here.startswith("platform/"):
                upward.setdefault(here, {})[there] = where
    for group in loops(upward):
        inside = [f"{a} -> {b} ({w})" for a in group for b, w in sorted(upward.get(a, {}).items())
                  if b in group]
        faults.append("folders include each other: " + "; ".join(inside))
    for fault in faults:
        print(fault)
    print(f"check_layers: {len(edges)} folders, {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
