#!/usr/bin/env python3
"""Fails when a source file includes from a layer above its own.

The layers, lowest first; a folder may include its own files and those of
the folders before it (see CONTRIBUTING.md). The last row holds the two
programs, which may include everything below them but not each other.
"""
import os
import re
import sys

LAYERS = [
    ["core"],
    ["platform/records"],
    ["platform/richtext"],
    ["platform/desktop"],
    ["platform/printing"],
    ["platform/outlook"],
    ["session"],
    ["frame"],
    ["editor"],
    ["monthcalendar"],
    ["contacts"],
    ["notes"],
    ["calendar"],
    ["correspondence"],
    ["tracker"],
    ["prefs"],
    ["transfer"],
    ["sync"],
    ["reminders"],
    ["app", "cli"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    """The layer row and folder of a path relative to src/, or None."""
    for rank, row in enumerate(LAYERS):
        for folder in row:
            if path == folder or path.startswith(folder + "/"):
                return rank, folder
    return None


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    root = os.path.normpath(root)
    faults = []
    for directory, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            rel = os.path.relpath(path, root)
            own = layer_of(rel)
            if own is None:
                faults.append(f"{rel}: lies in no known layer")
                continue
            with open(path, encoding="utf-8") as source:
                text = source.read()
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if not os.path.exists(os.path.join(root, target)):
                    faults.append(f"{rel}:{number}: \"{target}\" does not name a file "
                                  "from the src/ root")
                    continue
                theirs = layer_of(target)
                if theirs is None:
                    faults.append(f"{rel}:{number}: \"{target}\" lies in no known layer")
                elif theirs[0] > own[0] or (theirs[0] == own[0] and theirs[1] != own[1]):
                    faults.append(f"{rel}:{number}: {own[1]} may not include {target} "
                                  f"({theirs[1]} is not below it)")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layers", file=sys.stderr)
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
