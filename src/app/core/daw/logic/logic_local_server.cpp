/*
 * Talks to the local server by running curl as a child process and reading the reply back from its
 * standard output. The argument builder and the output parser form a pair: one makes curl print
 * the status on a line of its own after the body, the other splits at that line. Status 0 stands
 * for a request without a usable answer, and localServerDetail turns any failed reply into one
 * line of text.
 */
#include "core/daw/logic/logic_local_server.h"

#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "platform/process_runner.h"

namespace velto {

namespace {

const QString kCurl = QStringLiteral("curl");

} // namespace

QString textOf(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return json::dump(value);
}

QString entryText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    return textOf(*it);
}

LogicTimeSelection LogicTimeSelection::fromJson(const Json &j)
{
    LogicTimeSelection s;
    if (!j.is_object())
        return s;
    const auto cycle = j.find("cycle");
    // The type is tested before get<bool>(), so 1 or "true" reads as false instead of throwing.
    s.cycle = cycle != j.end() && cycle->is_boolean() && cycle->get<bool>();
    s.start = entryText(j, "start");
    s.end = entryText(j, "end");
    s.sessionStart = entryText(j, "sessionStart");
    s.sessionEnd = entryText(j, "sessionEnd");
    return s;
}

QStringList localServerCurlArguments(const QString &path, const std::optional<Json> &json,
                                     int maxTime, const QString &method, const QString &localServer)
{
    QStringList args;
    args << QStringLiteral("-s") << QStringLiteral("--max-time") << QString::number(maxTime)
         << QStringLiteral("-X") << method;
    if (json)
        args << QStringLiteral("-H") << QStringLiteral("Content-Type: application/json")
             << QStringLiteral("-d") << json::dump(*json);
    // The line break in front of the code is what parseCurlOutput cuts at; changing this format
    // means changing that function too.
    args << QStringLiteral("-w") << QStringLiteral("\n%{http_code}") << localServer + path;
    return args;
}

LocalServerReply parseCurlOutput(const QString &output, int exitCode)
{
    LocalServerReply reply;
    // The last line break is used because the body may hold some of its own. "{}\n200" gives the
    // body "{}" and status 200.
    const qsizetype cut = output.lastIndexOf(u'\n');
    reply.body = cut < 0 ? QString() : output.left(cut);
    // After a failed run the body read so far is kept but the status stays 0, even if curl printed
    // a code.
    if (exitCode != 0)
        return reply;
    bool ok = false;
    const int status = output.mid(cut + 1).trimmed().toInt(&ok, 10);
    reply.status = ok ? status : 0;
    return reply;
}

// The strings and the JSON are taken by value so that they live in the coroutine while curl runs.
// The runner is only referenced and must outlive the task.
QCoro::Task<LocalServerReply> postLocalServer(QString localServer, QString path, ProcessRunner &runner,
                                              std::optional<Json> json, int maxTime, QString method)
{
    const QStringList args = localServerCurlArguments(path, json, maxTime, method, localServer);
    const ProcessResult r = co_await runner.run(kCurl, args);
    if (r.failedToStart)
        throw VeltoError(QStringLiteral("Could not run curl: ") + r.errorString);
    co_return parseCurlOutput(r.stdoutText(), r.exitCode);
}

// A server "detail" that is not a string is shown in its JSON form. A 500 reply with the plain
// body "oops" gives "HTTP 500: oops".
QString localServerDetail(const LocalServerReply &reply)
{
    if (reply.status == 0)
        return QStringLiteral("local server not reachable");
    if (const auto j = json::tryParse(reply.body); j && j->is_object()) {
        const auto detail = j->find("detail");
        if (detail != j->end() && !detail->is_null())
            return textOf(*detail);
    }
    return QStringLiteral("HTTP ") + QString::number(reply.status) + QStringLiteral(": ") + reply.body.trimmed();
}

QCoro::Task<std::optional<LogicTimeSelection>> readLogicTimeSelection(QString localServer, ProcessRunner &runner)
{
    LocalServerReply reply;
    try {
        reply = co_await postLocalServer(localServer, QStringLiteral("/logic_time_selection"), runner, std::nullopt, 15,
                                         QStringLiteral("GET"));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("logic_time_selection: ") + errorText(e));
        co_return std::nullopt;
    }
    if (reply.status != 200) {
        logDebug(QStringLiteral("logic_time_selection ") + QString::number(reply.status) + QStringLiteral(": ") +
                 localServerDetail(reply));
        co_return std::nullopt;
    }
    Json decoded;
    try {
        decoded = json::parse(reply.body);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("logic_time_selection: unreadable response (") +
                 QString::fromUtf8(e.what()) + u')');
        co_return std::nullopt;
    }
    // fromJson would turn a list or a number into an empty selection, which the caller could not
    // tell from a real answer.
    if (!decoded.is_object())
        co_return std::nullopt;
    co_return LogicTimeSelection::fromJson(decoded);
}

} // namespace velto
