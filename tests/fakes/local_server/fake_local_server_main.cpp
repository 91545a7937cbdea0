// The fake local server as a program of its own, for manual runs of the
// application against it:
//
//   fake_local_server [--port N] [--routes FILE] [--log FILE] [--synthetic-facts]
//
// "/instrument" reads the file it is asked about: the reply's "info" holds
// the file's own sample rate, bit depth, channels, length and silence (WAV,
// AIFF, MP3 headers), and a file that is empty or not audio is answered as
// corrupted. --synthetic-facts answers every file as 44.1 kHz stereo 24 bit
// of 40 s instead, whether it exists or not.
//
// --port   port on 127.0.0.1 (default 64183; 0 picks a free one)
// --routes JSON file {"routes": [{"method": "GET", "path": "/track_rows",
//          "status": 200, "body": {...} or "text", "contentType": "...",
//          "delayMs": 0}, or {"method", "path", "responses": [ ...as above ]}]}
//          replacing the built-in answers of those routes
// --log    appends every request as one JSON line {"method", "path",
//          "query", "headers", "body"}
//
// FAKE_LOCAL_SERVER_PORT, FAKE_LOCAL_SERVER_ROUTES and FAKE_LOCAL_SERVER_LOG
// in its environment stand for --port, --routes and --log when those are not
// given (the program starts it without arguments).
//
// With FAKE_LOGIC_PROJECT set in its environment (the program starts it
// without arguments) it writes the Logic Pro project that its imports built
// to that file after every import: {"tracks": [{"name", "file_name", "path",
// "color", "routing_destination"}, ...]}.
//
// With VELTO_FAKE_PRO_TOOLS_STATE naming the sessions file the fake Pro
// Tools keeps (its --state), "/session_name" answers the session Pro Tools
// has open, as the local server reads it from Pro Tools' window.
//
// Prints "listening on PORT" once it accepts connections.

#include "fakes/fake_local_server.h"

#include "fakes/standalone_fake.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

using namespace velto;
using namespace velto::test;

namespace {

FakeResponse responseFrom(const Json &j)
{
    FakeResponse r;
    r.status = static_cast<int>(json::intOr(j, "status", 200));
    r.delayMs = static_cast<int>(json::intOr(j, "delayMs", 0));
    const Json body = j.value("body", Json());
    if (body.is_string()) {
        r.body = QByteArray::fromStdString(body.get<std::string>());
        r.contentType = "text/plain";
    } else if (!body.is_null()) {
        r.body = QByteArray::fromStdString(body.dump());
    }
    if (j.contains("contentType"))
        r.contentType = json::stringOr(j, "contentType").toUtf8();
    return r;
}

bool loadRoutes(FakeLocalServer &server, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto doc = json::tryParse(file.readAll());
    if (!doc || !doc->is_object())
        return false;
    for (const auto &route : doc->value("routes", Json::array())) {
        const QString method = json::stringOr(route, "method", QStringLiteral("*"));
        const QString routePath = json::stringOr(route, "path");
        if (route.contains("responses")) {
            QList<FakeResponse> list;
            for (const auto &r : route["responses"])
                list.append(responseFrom(r));
            server.respondSequence(method, routePath, list);
        } else {
            server.respond(method, routePath, responseFrom(route));
        }
    }
    return true;
}

// The number in a PTSL setting such as "SR_48000" or "Bit24".
Json settingNumber(const std::string &text)
{
    const auto digits = text.find_first_of("0123456789");
    return digits == std::string::npos ? Json() : Json(std::stoi(text.substr(digits)));
}

FakeResponse openProToolsSession(const QString &stateFile)
{
    QFile file(stateFile);
    Json reply = {{"message", nullptr}};
    if (file.open(QIODevice::ReadOnly)) {
        const auto sessions = json::tryParse(file.readAll());
        const Json open = sessions && sessions->is_object() ? sessions->value("open", Json::object()) : Json::object();
        if (open.value("open", false)) {
            reply = {{"message", open.value("name", "")},
                     {"session_path", open.value("path", "")},
                     {"sample_rate", settingNumber(open.value("sample_rate", ""))},
                     {"bit_depth", settingNumber(open.value("bit_depth", ""))}};
        }
    }
    return FakeResponse::json(reply);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    addStandaloneOptions(parser, 64183, QStringLiteral("Request log (JSON lines)."));
    parser.addOption({QStringLiteral("routes"), QStringLiteral("JSON file of scripted routes."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("synthetic-facts"),
                      QStringLiteral("Answer every file with made-up facts instead of reading it.")});
    // Started by the program (without arguments), it takes its routes and
    // its request log from the environment the stand-ins set.
    QStringList arguments = app.arguments();
    const QString port = qEnvironmentVariable("FAKE_LOCAL_SERVER_PORT");
    if (!port.isEmpty() && !arguments.contains(QStringLiteral("--port")))
        arguments << QStringLiteral("--port") << port;
    const QString routesFile = qEnvironmentVariable("FAKE_LOCAL_SERVER_ROUTES");
    if (!routesFile.isEmpty() && !arguments.contains(QStringLiteral("--routes")))
        arguments << QStringLiteral("--routes") << routesFile;
    const QString logFile = qEnvironmentVariable("FAKE_LOCAL_SERVER_LOG");
    if (!logFile.isEmpty() && !arguments.contains(QStringLiteral("--log")))
        arguments << QStringLiteral("--log") << logFile;
    parser.process(arguments);

    FakeLocalServer server;
    server.setReadsFiles(!parser.isSet(QStringLiteral("synthetic-facts")));
    server.setLogicProjectFile(qEnvironmentVariable("FAKE_LOGIC_PROJECT"));
    if (parser.isSet(QStringLiteral("routes")) && !loadRoutes(server, parser.value(QStringLiteral("routes")))) {
        std::fprintf(stderr, "cannot read routes file\n");
        return 2;
    }
    if (const QString stateFile = qEnvironmentVariable("VELTO_FAKE_PRO_TOOLS_STATE"); !stateFile.isEmpty())
        server.on(QStringLiteral("GET"), QStringLiteral("/session_name"),
                  [stateFile](const RecordedRequest &) { return openProToolsSession(stateFile); });
    return serveStandalone(app, server, parser);
}
