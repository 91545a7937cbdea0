// The fake analytics service as a program of its own, for trying the
// application by hand:
//
//   fake_analytics [--port N] [--log FILE]
//
// --port  port on 127.0.0.1 (default 54322, the development address; 0
//         picks a free one)
// --log   appends every request as one JSON line {"method", "path",
//         "query", "headers", "body"}
//
// Prints "listening on PORT" once it accepts connections.

#include "fakes/fake_analytics_server.h"
#include "fakes/standalone_fake.h"

#include <QCommandLineParser>
#include <QCoreApplication>

using namespace velto;
using namespace velto::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    addStandaloneOptions(parser, 54322, QStringLiteral("Event log (JSON lines)."));
    parser.process(app);

    FakeAnalyticsServer server;
    return serveStandalone(app, server, parser);
}
