#!/usr/bin/env python3
"""The include graph of src/app/ between its folders, and the layering rules.

Fails (exit 1, one line per finding) when
  - two folders include each other, directly or through others (a cycle);
  - a file under core/ includes state/, features/, shared/, the root view
    (app_main.h, my_app.h, root/) or a Qt Widgets header;
  - a file under core/logging/ includes platform/.

A folder is core/X, features/X or shared/X for files under those, the first
level for the others (state, platform), and "." for the files at the top.

  scripts/check_include_graph.py [--widgets-dir DIR] [--graph] [SRC_APP]
  scripts/check_include_graph.py --self-test

--widgets-dir names Qt's QtWidgets include folder (every header there is a
widget header); without it a short list of widget headers is used. --graph
prints the folder graph instead of checking.
"""

import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
GROUPED = ("core", "features", "shared")
FORBIDDEN_IN_CORE = ("state", "features", "shared", "root", ".")
FALLBACK_WIDGET_HEADERS = {
    "QWidget", "QDialog", "QLabel", "QPushButton", "QApplication", "QMainWindow", "QLayout",
    "QVBoxLayout", "QHBoxLayout", "QGridLayout", "QLineEdit", "QCheckBox", "QFrame", "QMessageBox",
    "QAbstractButton", "QScrollArea", "QStackedLayout", "QMenu",
}


def folder_of(rel):
    parts = rel.split("/")
    if len(parts) == 1:
        return "."
    if parts[0] in GROUPED and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def widget_headers(widgets_dir):
    if widgets_dir and os.path.isdir(widgets_dir):
        return set(os.listdir(widgets_dir))
    return set(FALLBACK_WIDGET_HEADERS)


def is_widget_header(name, widgets):
    if name.startswith("QtWidgets/"):
        return True
    return name in widgets


def scan(root):
    """Yields (file, line number, kind, included path relative to root or as written)."""
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    if kind == '"':
                        for base in (root, os.path.dirname(path)):
                            candidate = os.path.normpath(os.path.join(base, target))
                            if os.path.exists(candidate):
                                target = os.path.relpath(candidate, root).replace(os.sep, "/")
                                break
                        else:
                            continue  # generated or outside the tree
                    yield rel, number, kind, target


def cycles(edges):
    """Strongly connected components with more than one folder (Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def check(root, widgets_dir=None):
    widgets = widget_headers(widgets_dir)
    problems = []
    edges = {}
    examples = {}
    for rel, number, kind, target in scan(root):
        source = folder_of(rel)
        where = f"{rel}:{number}"
        if kind == "<":
            if source.startswith("core/") and is_widget_header(target, widgets):
                problems.append(f"{where}: core includes the widget header <{target}>")
            continue
        dest = folder_of(target)
        if source.startswith("core/") and dest.split("/")[0] in FORBIDDEN_IN_CORE:
            problems.append(f"{where}: core includes {target}")
        if source == "core/logging" and dest == "platform":
            problems.append(f"{where}: core/logging includes {target}")
        if source != dest:
            edges.setdefault(source, set()).add(dest)
            examples.setdefault((source, dest), where + " includes " + target)
    for component in cycles(edges):
        members = set(component)
        links = [examples[(a, b)] for a in component for b in sorted(edges.get(a, ())) if b in members]
        problems.append("include cycle between " + ", ".join(component) + ": " + "; ".join(links))
    return problems, edges


def self_test():
    def tree(files):
        root = tempfile.mkdtemp(prefix="include_graph_")
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        return root

    cases = [
        ("clean", {"core/a/x.h": '#include "core/b/y.h"\n', "core/b/y.h": "\n",
                   "state/s.h": '#include "core/a/x.h"\n#include <QString>\n'}, []),
        ("cycle", {"core/a/x.h": '#include "core/b/y.h"\n', "core/b/y.h": '#include "core/c/z.h"\n',
                   "core/c/z.h": '#include "core/a/x.h"\n'}, ["include cycle between core/a, core/b, core/c"]),
        ("core on state", {"core/daw/e.cpp": '#include "state/s.h"\n', "state/s.h": "\n"},
         ["core/daw/e.cpp:1: core includes state/s.h"]),
        ("relative include", {"core/daw/sub/e.cpp": '#include "../../../shared/w.h"\n', "shared/w.h": "\n"},
         ["core/daw/sub/e.cpp:1: core includes shared/w.h"]),
        ("core on a grouped folder", {"core/daw/e.cpp": '#include "shared/widgets/w.h"\n#include "features/home/h.h"\n'
                                      '#include "root/r.h"\n',
                                      "shared/widgets/w.h": "\n", "features/home/h.h": "\n", "root/r.h": "\n"},
         ["core includes shared/widgets/w.h", "core includes features/home/h.h", "core includes root/r.h"]),
        ("widget", {"core/daw/e.cpp": "#include <QtWidgets/QLabel>\n#include <QDialog>\n"},
         ["widget header <QtWidgets/QLabel>", "widget header <QDialog>"]),
        ("logging on platform", {"core/logging/l.cpp": '#include "platform/p.h"\n', "platform/p.h": "\n"},
         ["core/logging/l.cpp:1: core/logging includes platform/p.h"]),
    ]
    failed = False
    for name, files, expected in cases:
        problems, _ = check(tree(files))
        text = "\n".join(problems)
        missing = [e for e in expected if e not in text]
        if missing or (not expected and problems) or len(problems) < len(expected):
            failed = True
            print(f"self-test {name}: expected {expected}, got {problems}")
    return 1 if failed else 0


def main(argv):
    if "--self-test" in argv:
        return self_test()
    widgets_dir = None
    show_graph = False
    root = None
    args = iter(argv)
    for arg in args:
        if arg == "--widgets-dir":
            widgets_dir = next(args, None)
        elif arg == "--graph":
            show_graph = True
        else:
            root = arg
    if root is None:
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "app")
    problems, edges = check(root, widgets_dir)
    if show_graph:
        for source in sorted(edges):
            print(f"{source} -> {', '.join(sorted(edges[source]))}")
        return 0
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
