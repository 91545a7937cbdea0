// The fake companion application as a program of its own, for running the
// application by hand:
//
//   fake_companion [--port N] [--log FILE]
//
// --port  port on 127.0.0.1 (default 64185; 0 picks a free one)
// --log   appends every request as one JSON line {"method", "path",
//         "query", "headers", "body"}
//
// FAKE_COMPANION_PORT in its environment stands for --port when that is not
// given (the program opens it without arguments).
//
// Prints "listening on PORT" once it accepts connections. Installed as
// HOME/.velto/<version>/VManager.app/Contents/MacOS/VManager (a link to this
// program), it is what the application opens and watches as its companion;
// its process name is then "VManager".

#include "fakes/fake_companion.h"

#include "fakes/standalone_fake.h"

#include <QCommandLineParser>
#include <QCoreApplication>

using namespace velto;
using namespace velto::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    addStandaloneOptions(parser, 64185, QStringLiteral("Request log (JSON lines)."));
    QStringList arguments = app.arguments();
    const QString port = qEnvironmentVariable("FAKE_COMPANION_PORT");
    if (!port.isEmpty() && !arguments.contains(QStringLiteral("--port")))
        arguments << QStringLiteral("--port") << port;
    parser.process(arguments);

    FakeCompanion companion;
    return serveStandalone(app, companion, parser);
}
