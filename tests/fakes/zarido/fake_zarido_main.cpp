// The fake upload service as a program of its own, for trying the
// application's uploads by hand:
//
//   fake_zarido [--port N] [--log FILE] [--token TOKEN] [--project NAME]...
//               [--received FOLDER]
//
// --port      port on 127.0.0.1 (default 54324, the development address; 0
//             picks a free one)
// --log       appends every request as one JSON line (development only: the
//             lines hold the token and the signed addresses)
// --token     the one bearer token it accepts (default: the development
//             token of the fake)
// --project   a project in its list (repeatable; ids "p1", "p2", ...)
// --received  every file uploaded is written into FOLDER under its name
//
// Prints "listening on PORT" once it accepts connections.

#include "fakes/fake_zarido.h"
#include "fakes/standalone_fake.h"

#include <QCommandLineParser>
#include <QCoreApplication>

using namespace velto;
using namespace velto::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    addStandaloneOptions(parser, 54324, QStringLiteral("Request log (JSON lines)."));
    parser.addOption({QStringLiteral("token"), QStringLiteral("The bearer token it accepts."), QStringLiteral("token"),
                      FakeZarido::kToken});
    parser.addOption({QStringLiteral("project"), QStringLiteral("A project in the list (repeatable)."),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("received"), QStringLiteral("Folder that keeps the uploaded files."),
                      QStringLiteral("folder")});
    parser.process(app);

    FakeZarido server(parser.value(QStringLiteral("token")));
    for (const QString &name : parser.values(QStringLiteral("project")))
        server.addProject(name);
    if (parser.isSet(QStringLiteral("received")))
        server.keepReceivedFilesIn(parser.value(QStringLiteral("received")));
    return serveStandalone(app, server, parser);
}
