#pragma once

#include <QCommandLineParser>
#include <QCoreApplication>

namespace velto::test {

class HttpFakeServer;

// The options every standalone fake takes: --help, --port (defaulting to
// the peer's usual port; 0 picks a free one) and --log FILE.
void addStandaloneOptions(QCommandLineParser &parser, quint16 defaultPort, const QString &logDescription);

// The end of a standalone fake's main: with --log FILE every request is
// appended to FILE as one JSON line; the server listens on --port (0 picks
// a free one), prints "listening on PORT" and runs until it is ended.
// Returns the exit status (2: the log cannot be opened, 1: no port).
int serveStandalone(QCoreApplication &app, HttpFakeServer &server, const QCommandLineParser &parser);

} // namespace velto::test
