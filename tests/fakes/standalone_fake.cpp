/*
 * Gives fake servers a shared command line and main loop. The options must be added and parsed
 * before serveStandalone, which opens the log, starts the server, announces the port and then
 * blocks in the event loop.
 */
#include "fakes/standalone_fake.h"

#include "fakes/http_fake_server.h"

#include <QFile>
#include <cstdio>

namespace velto::test {

void addStandaloneOptions(QCommandLineParser &parser, quint16 defaultPort, const QString &logDescription)
{
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port (0: a free one)."), QStringLiteral("port"),
                      QString::number(defaultPort)});
    parser.addOption({QStringLiteral("log"), logDescription, QStringLiteral("file")});
}

int serveStandalone(QCoreApplication &app, HttpFakeServer &server, const QCommandLineParser &parser)
{
    QFile log;
    if (parser.isSet(QStringLiteral("log"))) {
        log.setFileName(parser.value(QStringLiteral("log")));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            std::fprintf(stderr, "cannot open log file\n");
            return 2;
        }
        server.setRequestObserver([&log](const RecordedRequest &r) {
            log.write(QByteArray::fromStdString(r.toLogJson().dump()) + '\n');
            // Flushed per request, so the log can be read while the server runs.
            log.flush();
        });
    }
    const quint16 port = server.start(parser.value(QStringLiteral("port")).toUShort());
    if (port == 0) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    std::printf("listening on %u\n", port);
    // Piped output is buffered, so without this a waiting reader might not see the port.
    std::fflush(stdout);
    // A stand-in that the program started (scripts/run) leaves its process
    // id in this folder, so the script can stop it with the rest.
    const QString pidFolder = qEnvironmentVariable("VELTO_STAND_IN_PIDS");
    QFile pidFile;
    if (!pidFolder.isEmpty()) {
        // The file stays empty; its name carries the id, such as 4321.
        pidFile.setFileName(pidFolder + u'/' + QString::number(QCoreApplication::applicationPid()));
        if (pidFile.open(QIODevice::WriteOnly))
            pidFile.close();
    }
    const int code = app.exec();
    // The name is set only when a folder was given.
    if (!pidFile.fileName().isEmpty())
        pidFile.remove();
    return code;
}

} // namespace velto::test
