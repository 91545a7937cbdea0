#pragma once

#include "core/utils/json.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>

namespace velto::test {

struct RecordedRequest {
    QString method; // "GET", "POST", ...
    QString path;
    QUrlQuery query;
    QMap<QString, QByteArray> headers; // names in lower case
    QByteArray body;

    std::optional<Json> jsonBody() const { return json::tryParse(body); }
    // One request-log line of the standalone fakes: {"method", "path",
    // "query", "headers", "body"}.
    Json toLogJson() const;
};

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0; // answer later (the connection stays open meanwhile)
    // Answer only at releaseHeld() (the connection stays open meanwhile):
    // a peer slower than any fixed delay, for as long as a test needs.
    bool held = false;

    static FakeResponse json(const Json &j, int status = 200)
    {
        return {status, QByteArray::fromStdString(j.dump()), "application/json", 0};
    }
    static FakeResponse text(const QByteArray &body, int status = 200)
    {
        return {status, body, "text/plain", 0};
    }
};

// An HTTP server on a free loopback port that records every request and
// answers from handlers set per method and path; unknown paths get 404.
class HttpFakeServer : public QAbstractHttpServer {
public:
    using Handler = std::function<FakeResponse(const RecordedRequest &)>;

    HttpFakeServer();
    ~HttpFakeServer() override;

    // Listens on 127.0.0.1 at a free port (or the given one); returns the port.
    quint16 start(quint16 port = 0);
    quint16 port() const { return m_port; }
    QString baseUrl() const;

    // Handler for a method ("GET", "POST", or "*" for any) and an exact path.
    void on(const QString &method, const QString &path, Handler handler);
    // Handler for every path under a prefix ("/rest/v1/"), used when no
    // exact path matches; the longest matching prefix wins.
    void onPrefix(const QString &method, const QString &prefix, Handler handler);
    // The same answer every time.
    void respond(const QString &method, const QString &path, FakeResponse response);
    // Answers in turn; the last one repeats.
    void respondSequence(const QString &method, const QString &path, QList<FakeResponse> responses);

    // Called with each request as it arrives, before it is answered.
    void setRequestObserver(std::function<void(const RecordedRequest &)> observer)
    {
        m_observer = std::move(observer);
    }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // The answers held back (FakeResponse::held) and not sent yet.
    int heldCount() const;
    // Sends every held answer, in the order the requests came (to the
    // clients still connected).
    void releaseHeld();
    // Processes events until `count` requests have arrived or the time is up.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    QString key(const QString &method, const QString &path) const { return method + u' ' + path; }

    quint16 m_port = 0;
    Handler handlerFor(const QString &method, const QString &path) const;

    QHash<QString, Handler> m_handlers;
    QHash<QString, Handler> m_prefixHandlers;
    QList<RecordedRequest> m_requests;
    struct Held;
    QList<std::shared_ptr<Held>> m_held;
    std::function<void(const RecordedRequest &)> m_observer{};
};

} // namespace velto::test
