/*
 * Records each request and answers it at once, after a delay or when told to. handleRequest() is
 * the main path: it appends to m_requests, calls the observer, asks handlerFor() for a handler and
 * lets the response's held and delayMs fields decide when the answer is written. Requests arrive
 * through the event loop, so a test must let events run, as waitForRequests() does, and call
 * start() before it uses baseUrl().
 */
#include "fakes/http_fake_server.h"

#include "support/run_task.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <utility>

namespace velto::test {

namespace {
QString methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    default:
        return QStringLiteral("OTHER");
    }
}

void send(QHttpServerResponder &responder, const FakeResponse &r)
{
    responder.write(r.body, r.contentType, static_cast<QHttpServerResponder::StatusCode>(r.status));
}
} // namespace

Json RecordedRequest::toLogJson() const
{
    Json headerObject = Json::object();
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        headerObject[it.key().toStdString()] = it.value().toStdString();
    // The body is read as UTF-8, so binary uploads may not come through unchanged here; the body
    // field keeps the exact bytes.
    return Json{{"method", method},
                {"path", path},
                {"query", query.toString(QUrl::FullyDecoded)},
                {"headers", headerObject},
                {"body", QString::fromUtf8(body)}};
}

HttpFakeServer::HttpFakeServer() = default;
// Kept behind shared pointers because a responder can be moved but not copied, while the list
// needs copyable items. The socket pointer turns null once the socket is deleted.
struct HttpFakeServer::Held {
    QHttpServerResponder responder;
    FakeResponse response;
    QPointer<QTcpSocket> socket;
};

HttpFakeServer::~HttpFakeServer() = default;

int HttpFakeServer::heldCount() const { return int(m_held.size()); }

void HttpFakeServer::releaseHeld()
{
    // Emptied before anything is sent, so heldCount() is already 0 during the loop and an answer
    // held meanwhile waits for the next call.
    const QList<std::shared_ptr<Held>> held = std::exchange(m_held, {});
    for (const std::shared_ptr<Held> &h : held)
        if (h->socket)
            send(h->responder, h->response);
}

quint16 HttpFakeServer::start(quint16 port)
{
    // Port 0 lets the system choose; the result is 0 when listening fails.
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port;
}

QString HttpFakeServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void HttpFakeServer::on(const QString &method, const QString &path, Handler handler)
{
    m_handlers.insert(key(method, path), std::move(handler));
}

void HttpFakeServer::onPrefix(const QString &method, const QString &prefix, Handler handler)
{
    m_prefixHandlers.insert(key(method, prefix), std::move(handler));
}

HttpFakeServer::Handler HttpFakeServer::handlerFor(const QString &method, const QString &path) const
{
    // An exact path beats a prefix whatever the method: a "*" handler for the exact path wins over
    // a "GET" handler for a prefix of it.
    for (const QString &m : {method, QStringLiteral("*")}) {
        if (Handler h = m_handlers.value(key(m, path)))
            return h;
    }
    Handler best;
    qsizetype bestLength = -1;
    for (auto it = m_prefixHandlers.cbegin(); it != m_prefixHandlers.cend(); ++it) {
        const QString k = it.key();
        const qsizetype space = k.indexOf(u' ');
        const QString m = k.left(space);
        const QString prefix = k.mid(space + 1);
        // For "/rest/v1/x" the prefixes "/rest/" (length 6) and "/rest/v1/" (length 9) both fit,
        // and the longer wins in whichever order the hash yields them.
        if ((m == method || m == u'*') && path.startsWith(prefix) && prefix.size() > bestLength) {
            best = it.value();
            bestLength = prefix.size();
        }
    }
    return best;
}

void HttpFakeServer::respond(const QString &method, const QString &path, FakeResponse response)
{
    on(method, path, [response](const RecordedRequest &) { return response; });
}

void HttpFakeServer::respondSequence(const QString &method, const QString &path,
                                     QList<FakeResponse> responses)
{
    // handlerFor() hands out copies of a handler, so the counter is shared between them; one held
    // by value would start from 0 on each request. With three answers the index runs 0, 1, 2, 2
    // and so on.
    auto index = std::make_shared<int>(0);
    on(method, path, [responses, index](const RecordedRequest &) {
        if (responses.isEmpty())
            return FakeResponse{404, {}, "text/plain", 0};
        const int i = std::min<int>(*index, static_cast<int>(responses.size()) - 1);
        ++*index;
        return responses[i];
    });
}

QList<RecordedRequest> HttpFakeServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> out;
    for (const auto &r : m_requests)
        if (r.path == path)
            out.append(r);
    return out;
}

bool HttpFakeServer::waitForRequests(int count, int timeoutMs) const
{
    // Counts everything recorded since the last clearRequests(), so requests that came earlier can
    // satisfy it at once.
    return waitUntil([&] { return m_requests.size() >= count; }, timeoutMs);
}

bool HttpFakeServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest rec;
    rec.method = methodName(request.method());
    rec.path = request.url().path();
    rec.query = request.query();
    for (const auto &h : request.headers())
        rec.headers.insert(QString::fromLatin1(h.first).toLower(), h.second);
    rec.body = request.body();
    // Recorded before the handler runs, so a handler that looks at requests() finds its own
    // request there.
    m_requests.append(rec);
    if (m_observer)
        m_observer(rec);

    Handler handler = handlerFor(rec.method, rec.path);
    FakeResponse response = handler ? handler(rec) : FakeResponse{404, "Not Found", "text/plain", 0};

    // Checked before the delay, so a held answer ignores delayMs. Returning true tells the base
    // class the request is taken, although nothing has been sent yet.
    if (response.held) {
        m_held.append(std::make_shared<Held>(Held{makeResponder(request, socket), response, socket}));
        return true;
    }
    if (response.delayMs <= 0) {
        QHttpServerResponder responder = makeResponder(request, socket);
        send(responder, response);
        return true;
    }
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    QPointer<QTcpSocket> guard(socket);
    // With the server as context, the timer's call is dropped if the server is destroyed first;
    // the guard covers a client that left during the delay.
    QTimer::singleShot(response.delayMs, this, [responder, response, guard]() mutable {
        if (guard)
            send(*responder, response);
    });
    return true;
}

void HttpFakeServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace velto::test
