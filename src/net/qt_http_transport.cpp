// The program's HTTP transfers on Qt Network's access manager. Opened on the
// first request; see platform/network.h for the interface.

#include "platform/network.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

using velto::HttpCall;
using velto::HttpFailure;
using velto::HttpReply;
using velto::HttpRequest;

class QtHttpCall : public HttpCall {
public:
    explicit QtHttpCall(QUrl url) : HttpCall(std::move(url)) {}

    ~QtHttpCall() override
    {
        // A running reply goes with its call (its connection is closed).
        if (m_reply) {
            m_reply->disconnect(this);
            delete m_reply.data();
        }
    }

    void watch(QNetworkReply *reply, qint64 replyLimitBytes)
    {
        m_reply = reply;
        m_replyLimitBytes = replyLimitBytes;
        connect(reply, &QNetworkReply::finished, this, [this] { settle(); });
        // A reply announced or grown past the limit is cut off at once.
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            if (received > m_replyLimitBytes || total > m_replyLimitBytes)
                refuseTooLarge();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            if (m_reply && m_reply->bytesAvailable() > m_replyLimitBytes)
                refuseTooLarge();
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
            if (length.isValid() && length.toLongLong() > m_replyLimitBytes)
                refuseTooLarge();
        });
        // The manager closed under a running reply.
        connect(reply, &QObject::destroyed, this, [this] {
            if (!isFinished())
                finishWith(HttpFailure::aborted, QStringLiteral("Operation canceled"),
                           QStringLiteral("OperationCanceledError"));
        });
    }

    // Fails from the event loop: a call never finishes inside its start.
    void failLater(QString text, QString name = QStringLiteral("UnknownNetworkError"))
    {
        QTimer::singleShot(0, this, [this, text, name] { finishWith(HttpFailure::failed, text, name); });
    }

protected:
    void abortTransfer() override
    {
        if (!m_reply || !m_reply->isRunning())
            return;
        m_aborting = true;
        m_reply->abort(); // finishes the reply, and so this call, at once
        m_aborting = false;
    }

private:
    void refuseTooLarge()
    {
        if (!m_reply || !m_reply->isRunning() || m_tooLarge)
            return;
        m_tooLarge = true;
        m_reply->abort(); // finishes the reply, and so this call
    }

    void finishWith(HttpFailure failure, QString text, QString name)
    {
        HttpReply out;
        out.failure = failure;
        out.errorText = std::move(text);
        out.errorName = std::move(name);
        finish(std::move(out));
    }

    void settle()
    {
        QNetworkReply *reply = m_reply.data();
        if (!reply || isFinished())
            return;
        HttpReply out;
        // A reply that arrived whole at once, before any progress was told.
        if (reply->bytesAvailable() > m_replyLimitBytes)
            m_tooLarge = true;
        if (m_tooLarge) {
            out.failure = HttpFailure::failed;
            out.errorText = QStringLiteral("The reply is larger than %1 bytes and was refused").arg(m_replyLimitBytes);
            out.errorName = QStringLiteral("ReplyTooLargeError");
            finish(std::move(out));
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            out.status = status.toInt();
        out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // An aborted reply is closed: there is nothing to read (and reading
        // it prints "device not open").
        if (reply->isOpen())
            out.body = reply->readAll();
        const QNetworkReply::NetworkError error = reply->error();
        if (error != QNetworkReply::NoError) {
            // The manager's own end of a transfer whose limit passed is an
            // abort too; only the caller's abort passes through m_aborting.
            if (m_aborting)
                out.failure = HttpFailure::aborted;
            else if (error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError)
                out.failure = HttpFailure::timedOut;
            else
                out.failure = HttpFailure::failed;
            out.errorText = reply->errorString();
            out.errorName = QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
        }
        finish(std::move(out));
    }

    QPointer<QNetworkReply> m_reply;
    bool m_aborting = false;
    bool m_tooLarge = false;
    qint64 m_replyLimitBytes = velto::kDefaultReplyLimitBytes;
};

// The schemes the network library serves.
const QStringList kServedSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                 QStringLiteral("qrc"), QStringLiteral("data")};

class QtHttpTransport : public velto::HttpTransport {
public:
    HttpCall *start(const HttpRequest &request, int transferLimitMs) override
    {
        auto *call = new QtHttpCall(request.url);
        // An address of a scheme the library has no backend for (none, a
        // relative path, a program's own link) fails as the library would
        // fail it, but without a reply: the library's reply of that kind
        // reports its error a second time when it is aborted before its
        // start (at quit, every running call is), which prints
        // "QNetworkReplyImplPrivate::error: ... called once".
        const QString scheme = request.url.scheme().toLower();
        if (!kServedSchemes.contains(scheme)) {
            call->failLater(QStringLiteral("Protocol \"%1\" is unknown").arg(scheme),
                            QStringLiteral("ProtocolUnknownError"));
            return call;
        }
        QNetworkRequest out(request.url);
        for (const auto &[name, value] : request.headers)
            out.setRawHeader(name, value);
        out.setTransferTimeout(transferLimitMs);

        QIODevice *file = nullptr;
        if (!request.bodyFile.isEmpty()) {
            auto *opened = new QFile(request.bodyFile, call);
            if (!opened->open(QIODevice::ReadOnly)) {
                call->failLater(QStringLiteral("Cannot read ") + request.bodyFile + QStringLiteral(": ") +
                                opened->errorString());
                return call;
            }
            file = opened;
        }

        QNetworkAccessManager &net = manager();
        const QByteArray &method = request.method;
        QNetworkReply *reply = nullptr;
        if (request.customVerb) {
            if (file)
                reply = net.sendCustomRequest(out, method, file);
            else if (request.body)
                reply = net.sendCustomRequest(out, method, *request.body);
            else
                reply = net.sendCustomRequest(out, method);
        } else if (method == "GET" && !request.body && !file) {
            reply = net.get(out);
        } else if (method == "POST") {
            reply = file ? net.post(out, file) : net.post(out, request.body.value_or(QByteArray()));
        } else if (method == "PUT") {
            reply = file ? net.put(out, file) : net.put(out, request.body.value_or(QByteArray()));
        } else if (file) {
            reply = net.sendCustomRequest(out, method, file);
        } else if (request.body) {
            reply = net.sendCustomRequest(out, method, *request.body);
        } else {
            reply = net.sendCustomRequest(out, method);
        }
        call->watch(reply, request.replyLimitBytes);
        return call;
    }

    void close() override { delete m_manager.data(); }

private:
    QNetworkAccessManager &manager()
    {
        if (!m_manager) {
            m_manager = new QNetworkAccessManager(QCoreApplication::instance());
            // Peers of this program are local services and one hosted
            // backend; no proxy sits between them.
            m_manager->setProxy(QNetworkProxy::NoProxy);
        }
        return *m_manager;
    }

    QPointer<QNetworkAccessManager> m_manager;
};

} // namespace

extern "C" Q_DECL_EXPORT velto::HttpTransport *veltoNetTransport(int interfaceVersion)
{
    if (interfaceVersion != velto::kNetInterface)
        return nullptr;
    // Lives as long as the process, like the library.
    static auto *transport = new QtHttpTransport;
    return transport;
}
