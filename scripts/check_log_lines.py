#!/usr/bin/env python3
"""Log lines that say nothing: fails (exit 1, one line per finding) when a
log call under SRC_APP prints a text that is only "error", "true", "false"
or "velto", or one that starts with "here " (a developer's trace left in).
A log line says what happened.

  scripts/check_log_lines.py SRC_APP
  scripts/check_log_lines.py --self-test
"""
import os
import re
import sys
import tempfile

# logDebug( / logInfo( followed by a string literal, plain or wrapped.
CALL = re.compile(
    r'\blog(?:Debug|Info)\(\s*'
    r'(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromUtf8|QString::fromLatin1|QString)?'
    r'\(?\s*(?:u8?)?"(?P<text>(?:[^"\\]|\\.)*)"\s*\)?\s*(?P<after>[,)+])')
BARE = {"error", "true", "false", "velto"}
SOURCES = (".cpp", ".h")


def findings_in(path, rel):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for match in CALL.finditer(text):
        said = match.group("text")
        whole = match.group("after") in ",)"
        stripped = said.strip().lower()
        if (whole and stripped in BARE) or said.lower().startswith("here "):
            line = text.count("\n", 0, match.start()) + 1
            yield f"{rel}:{line}: a log line that says nothing: \"{said}\""


def check(root):
    found = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if name.endswith(SOURCES):
                path = os.path.join(folder, name)
                found.extend(findings_in(path, os.path.relpath(path, root)))
    return found


def self_test():
    cases = {
        'logDebug(QStringLiteral("error"));': 1,
        'logDebug(QStringLiteral("true"), LogLevel::error);': 1,
        'logInfo(QStringLiteral( "false" ));': 1,
        'logDebug("velto");': 1,
        'logDebug(QStringLiteral("here {") + name + QStringLiteral("}"));': 1,
        'logDebug(QStringLiteral("here i ma"));': 1,
        'logDebug(QStringLiteral("error: ") + text);': 0,
        'logDebug(QStringLiteral("true") + text);': 0,
        'logDebug(QStringLiteral("Could not read the file"), LogLevel::error);': 0,
        'logDebug(QStringLiteral("There is an error"));': 0,
        'const QString s = QStringLiteral("error");': 0,
    }
    failures = 0
    with tempfile.TemporaryDirectory() as root:
        for i, (source, expected) in enumerate(cases.items()):
            path = os.path.join(root, f"case{i}.cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write(source + "\n")
            got = len(list(findings_in(path, f"case{i}.cpp")))
            if got != expected:
                failures += 1
                print(f"self-test: {source!r}: {got} findings, expected {expected}")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = check(argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
