// The development stand-in of the web application (the development
// backend names it as the deployment's domain, http://127.0.0.1:3000; the
// tour's media are at http://localhost:3000/media), as a program of its own:
//
//   fake_web_app [--port N] [--log FILE] [--clip FILE]
//
// --port  port on 127.0.0.1 (default 3000; 0 picks a free one)
// --log   appends every request as one JSON line
// --clip  a short video (the build makes one from GStreamer's test
//         sources: BUILD/tests/stand_in_media/tour_clip.mp4)
//
// It answers what the program asks of the web application: every tour
// video (GET /media/NAME.mp4) with the clip, and the marketing events
// (POST /api/brevo/event) with an empty success. Anything else is not
// found. Prints "listening on PORT" once it accepts connections.

#include "fakes/http_fake_server.h"
#include "fakes/standalone_fake.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

using namespace velto;
using namespace velto::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    addStandaloneOptions(parser, 3000, QStringLiteral("Request log (JSON lines)."));
    parser.addOption({QStringLiteral("clip"), QStringLiteral("The video every tour page gets."), QStringLiteral("file")});
    parser.process(app);

    QByteArray clip;
    if (parser.isSet(QStringLiteral("clip"))) {
        QFile file(parser.value(QStringLiteral("clip")));
        if (file.open(QIODevice::ReadOnly))
            clip = file.readAll();
        if (clip.isEmpty())
            std::fprintf(stderr,
                         "no clip at \"%s\": the tour's videos are not found (scripts/setup installs "
                         "gstreamer1.0-tools, the build makes the clip)\n",
                         qPrintable(file.fileName()));
    }

    HttpFakeServer server;
    server.onPrefix(QStringLiteral("GET"), QStringLiteral("/media/"), [clip](const RecordedRequest &request) {
        if (clip.isEmpty() || !request.path.endsWith(QStringLiteral(".mp4"), Qt::CaseInsensitive))
            return FakeResponse::text("not found\n", 404);
        return FakeResponse{200, clip, "video/mp4", 0};
    });
    server.respond(QStringLiteral("POST"), QStringLiteral("/api/brevo/event"), FakeResponse::json(Json::object()));
    return serveStandalone(app, server, parser);
}
