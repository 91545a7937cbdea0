#!/usr/bin/env python3
"""Checkout paths in macros: fails (exit 1, one line per finding) when a
compile command of the build defines a macro whose value holds the checkout's
or the build tree's absolute path, unless the macro names a program that a
test or bench starts (and is set on the few files that start it).

The compiler cache rewrites the paths of files and include folders relative
to the checkout, but never a macro's value: a path there makes the object of
every file that gets the macro differ from checkout to checkout, and a second
checkout of the tree (a work tree, CI's fresh clone) misses the shared cache
for all of them.

  scripts/check_checkout_paths.py COMPILE_COMMANDS_JSON SOURCE_DIR BINARY_DIR
  scripts/check_checkout_paths.py --self-test
"""
import json
import os
import shlex
import sys

# Paths of programs the tests and benches start, each defined on the files
# that start them only.
PROGRAM_PATHS = {
    "FAKE_TOOL_PATH",
    "FAKE_BACKEND_PATH",
    "FAKE_LOCAL_SERVER_PATH",
    "FAKE_PRO_TOOLS_PATH",
    "VELTO_HOST_PATH",
    "BARE_WINDOW_PATH",
    "SAME_WORK_WINDOW_PATH",
}


def definitions(command):
    args = shlex.split(command)
    for i, arg in enumerate(args):
        if arg == "-D" and i + 1 < len(args):
            yield args[i + 1]
        elif arg.startswith("-D") and len(arg) > 2:
            yield arg[2:]


def findings(entries, roots):
    roots = [os.path.normpath(r) for r in roots if r]
    for entry in entries:
        command = entry.get("command") or " ".join(shlex.quote(a) for a in entry.get("arguments", []))
        for definition in definitions(command):
            name, _, value = definition.partition("=")
            if name in PROGRAM_PATHS:
                continue
            if any(root in value for root in roots):
                yield f"{entry.get('file', '?')}: {name} holds the checkout's path: {value}"


def self_test():
    src, bld = "/home/dev/velto", "/home/dev/velto/build"
    cases = [
        ('c++ -DQT_TESTCASE_SOURCEDIR=\\"/home/dev/velto/tests\\" -c a.cpp', 1),
        ('c++ -DQT_TESTCASE_BUILDDIR="/home/dev/velto/build/tests" -c a.cpp', 1),
        ('c++ -D DATA_DIR=/home/dev/velto/assets -c a.cpp', 1),
        ('c++ -DFAKE_TOOL_PATH=\\"/home/dev/velto/build/tests/fake_tool\\" -c a.cpp', 0),
        ('c++ -DVELTO_VERSION=\\"0.1.0\\" -I/home/dev/velto/src/app -c /home/dev/velto/src/a.cpp', 0),
        ('c++ -DQT_TESTLIB_LIB -include /home/dev/velto/build/cmake_pch.hxx -c a.cpp', 0),
    ]
    failures = 0
    for command, expected in cases:
        got = len(list(findings([{"file": "a.cpp", "command": command}], [src, bld])))
        if got != expected:
            failures += 1
            print(f"self-test: {command!r}: {got} findings, expected {expected}")
    # The arguments form of a compile database is read too.
    got = len(list(findings([{"file": "a.cpp", "arguments": ["c++", "-DX=/home/dev/velto/x", "-c", "a.cpp"]}],
                            [src, bld])))
    if got != 1:
        failures += 1
        print(f"self-test: arguments form: {got} findings, expected 1")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        entries = json.load(f)
    found = list(findings(entries, [argv[2], argv[3]]))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
