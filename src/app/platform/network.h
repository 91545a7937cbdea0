#pragma once

// The program's HTTP requests. The transfers themselves run in a library of
// their own, libVeltoNet (Qt Network with its TLS, resolver and Kerberos
// libraries), which the App library does not link: the first request opens
// it, so a start maps none of it before the first frame. Only the plain
// types below cross into that library.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace velto {

// How long a request may go without a byte moving before it ends with a
// time-out, unless the request sets its own limit.
inline constexpr int kDefaultTransferLimitMs = 30000;

// The largest reply body taken from a peer, unless the request sets its own
// size: 32 MiB, far above any answer of the program's peers (JSON records,
// a project's artwork). A larger reply is cut off and fails the call.
inline constexpr qint64 kDefaultReplyLimitBytes = 32 * 1024 * 1024;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    // Sent in this order, as given.
    HttpHeaders headers;
    // The body; none sends no body at all (an empty one sends "Content-Length: 0").
    std::optional<QByteArray> body;
    // A file sent as the body, read as it goes out (never held in memory).
    QString bodyFile;
    // Sent as the method's own verb (GET, POST, PUT) unless set, then as a
    // custom verb: how each peer has always been called.
    bool customVerb = false;
    // No byte moving for this long ends the transfer with a time-out; unset:
    // kDefaultTransferLimitMs, scaled like every limit (pacedLimitMs). Taken
    // as given: setTransferLimit scales it.
    std::optional<int> transferLimitMs;
    // The largest reply body taken (see kDefaultReplyLimitBytes).
    qint64 replyLimitBytes = kDefaultReplyLimitBytes;
};

// Gives the request a transfer limit of its own, scaled by pacedLimitMs.
void setTransferLimit(HttpRequest &request, int ms);

enum class HttpFailure {
    none,
    timedOut, // the transfer limit passed without a byte moving
    aborted,  // the caller (or the quit) ended it
    failed,   // anything else: refused, unknown host, TLS, ...
    // The network library cannot be opened (missing, not loadable, of
    // another version): nothing was sent, and asking again fails the same
    // way until the library is in place.
    unavailable,
};

struct HttpReply {
    // The HTTP status, none when no answer came.
    std::optional<int> status;
    QByteArray contentType;
    QByteArray body;
    HttpFailure failure = HttpFailure::none;
    // The transport's text for the failure, and its short name
    // ("ConnectionRefusedError"); both empty without failure.
    QString errorText;
    QString errorName;

    bool ok() const { return failure == HttpFailure::none; }
    bool timedOut() const { return failure == HttpFailure::timedOut; }
};

// One request on its way. `finished` comes once, never from inside start;
// after it, reply() holds the answer. Deleting a running call ends it.
class HttpCall : public QObject {
    Q_OBJECT
public:
    explicit HttpCall(QUrl url);
    ~HttpCall() override;

    const QUrl &url() const { return m_url; }
    bool isFinished() const { return m_finished; }
    const HttpReply &reply() const { return m_reply; }
    // True when the quit ended this call (abortRunningReplies).
    bool endedForQuit() const { return m_endedForQuit; }

    // Ends a running call now: `finished` comes before this returns, with
    // HttpFailure::aborted. Nothing when it has finished.
    void abort();

signals:
    void finished();

protected:
    // The transfer's end, from the implementation; emits `finished`.
    void finish(HttpReply reply);
    virtual void abortTransfer() = 0;

private:
    friend bool abortRunningReplies();
    QUrl m_url;
    HttpReply m_reply;
    bool m_finished = false;
    bool m_endedForQuit = false;
};

// Deletes a call through the event loop: a call may be ended from inside its
// own signal.
struct HttpCallDeleter {
    void operator()(HttpCall *call) const;
};
using HttpCallPtr = std::unique_ptr<HttpCall, HttpCallDeleter>;

// Starts the request. A library that cannot be opened gives a call that
// finishes (from the event loop) with HttpFailure::unavailable and the
// reason as its error text, without waiting for anything; a header whose
// name or value holds a control character (a line break would end the
// header and start another) gives one that finishes with
// HttpFailure::failed. Nothing is sent then.
HttpCallPtr startHttp(HttpRequest request);

// True when a header name or value holds no control character (horizontal
// tab aside), so that it stays one header on the wire.
bool isPlainHeaderText(const QByteArray &text);

// True for an https address with a host, and for an http address of a
// loopback host (the stand-ins of tests); false for every other scheme
// (file:, data:, ftp:, ...) and for plain http elsewhere.
bool isHttpsOrLoopbackAddress(const QUrl &url);

// Waits until the call has finished. A call ended because the program quits
// (see abortRunningReplies) ends the waiting work with WorkEnded instead of
// going on as a failed request.
QCoro::Task<void> awaitCall(HttpCall *call);

// Starts the request and waits for its reply (see awaitCall).
QCoro::Task<HttpReply> sendHttp(HttpRequest request);

// Every call not yet finished, oldest first.
QList<HttpCall *> runningHttpCalls();

// Aborts every running call; each awaiting coroutine ends with WorkEnded.
// True when any was running. For the quit.
bool abortRunningReplies();

// Ends the transfers' connections and thread now, while the application
// object exists; a later request opens new ones. For the quit, after
// abortRunningReplies. Nothing when no request was ever made.
void closeNetworkManager();

// True when something accepts a TCP connection on the loopback port within
// `timeoutMs` (the connection is closed at once).
QCoro::Task<bool> loopbackPortOpen(quint16 port, int timeoutMs = 1000);

// True for "localhost" and the loopback addresses (127.0.0.0/8, ::1 and
// IPv4-mapped 127.x).
bool isLoopbackHost(const QString &host);

// The interface of libVeltoNet.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // A call of the request, already on its way. The limit is final
    // (already scaled).
    virtual HttpCall *start(const HttpRequest &request, int transferLimitMs) = 0;
    // See closeNetworkManager.
    virtual void close() = 0;
};

inline constexpr int kNetInterface = 2;
inline constexpr const char *kNetLibrary = "VeltoNet";
inline constexpr const char *kNetTransportEntry = "veltoNetTransport";
// The library's one transport, or null when the library was built for
// another version of this interface.
using NetTransportEntry = HttpTransport *(*)(int interfaceVersion);

} // namespace velto
