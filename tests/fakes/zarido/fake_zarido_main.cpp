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
// --project   a project in its list (repeatable; ids "p1", "p2", ...), each
//             with a picture of its own served by the fake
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
    const QColor colours[] = {QColor(0xE0, 0x6C, 0x4B), QColor(0x4B, 0x8E, 0xE0), QColor(0x6C, 0xC0, 0x5A)};
    int n = 0;
    for (const QString &name : parser.values(QStringLiteral("project"))) {
        const QString picture = QStringLiteral("p%1.png").arg(++n);
        server.serveArtwork(picture, colours[(n - 1) % 3], QSize(256, 256));
        server.addProject(name, QStringLiteral("Ada"), FakeZarido::artworkPath(picture));
    }
    if (parser.isSet(QStringLiteral("received")))
        server.keepReceivedFilesIn(parser.value(QStringLiteral("received")));
    return serveStandalone(app, server, parser);
}
