"""Prints the accessible tree of one application on the accessibility bus,
as a screen reader reads it: one line a node, its depth, role, name and
description (a widget's tooltip) separated by tabs, with backslashes, tabs
and line breaks in the texts written as \\\\, \\t and \\n.

    python3 atspi_tree.py APPLICATION

Exits 1 while the application has not shown itself on the bus."""
import sys

import pyatspi

MAX_DEPTH = 16
MAX_NODES = 20000


def escaped(text):
    return (text or "").replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == wanted:
            break
    else:
        return 1
    lines = []
    stack = [(app, 0)]
    while stack and len(lines) < MAX_NODES:
        node, depth = stack.pop()
        lines.append(f"{depth}\t{node.getRoleName()}\t{escaped(node.name)}\t{escaped(node.description)}")
        if depth < MAX_DEPTH:
            children = [c for c in node if c is not None]
            stack.extend((c, depth + 1) for c in reversed(children))
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
