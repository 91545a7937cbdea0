#pragma once

#include "core/utils/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class ProcessRunner;

// One answer of the local server to a `curl` request of the Logic Pro
// implementation. `status` is the HTTP status, or 0 when the request could
// not be completed or its status could not be read.
struct LocalServerReply {
    QString body;
    int status = 0;
};

// The current Logic Pro time selection as the local server reports it; the
// positions are passed on as given.
struct LogicTimeSelection {
    bool cycle = false;
    QString start;
    QString end;
    QString sessionStart;
    QString sessionEnd;

    // `cycle` only for the JSON value true; texts "" when missing or null.
    static LogicTimeSelection fromJson(const Json &j);
    bool operator==(const LogicTimeSelection &) const = default;
};

// The text form of a JSON value as the server's fields are shown: strings
// as they are, anything else in its JSON form ("null", "3", "true").
QString textOf(const Json &value);
// The text form of the entry `key` of `object`; "" when it is missing or null.
QString entryText(const Json &object, const char *key);

// The argument list of `curl` for one request: "-s", "--max-time", the
// limit, "-X", the method, the JSON body when given, "-w" with a line break
// and the status code, and last the address (`localServer`, the base
// address, followed by the path).
QStringList localServerCurlArguments(const QString &path, const std::optional<Json> &json,
                                     int maxTime, const QString &method, const QString &localServer);

// Reads `curl`'s output: the body before the last line break and the status
// after it (0 after a non-zero exit code or when it does not read).
LocalServerReply parseCurlOutput(const QString &output, int exitCode);

// Sends one request to the local server at `localServer` (its base
// address) through a `curl` child process run on `runner`,
// whose --max-time is the only limit. Never fails for HTTP or network
// reasons (they read as status 0); fails only when curl cannot be started.
QCoro::Task<LocalServerReply> postLocalServer(QString localServer, QString path, ProcessRunner &runner,
                                              std::optional<Json> json = std::nullopt,
                                              int maxTime = 240,
                                              QString method = QStringLiteral("POST"));

// The error detail of a reply: "local server not reachable" for status 0,
// the server's "detail" entry, or "HTTP <status>: <body>".
QString localServerDetail(const LocalServerReply &reply);

// GET "/logic_time_selection" (15 s): the selection, or nothing when the
// server fails or answers something else than a JSON object. Never fails.
QCoro::Task<std::optional<LogicTimeSelection>> readLogicTimeSelection(QString localServer, ProcessRunner &runner);

} // namespace velto
