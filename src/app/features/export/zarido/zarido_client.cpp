/*
 * Talks to the upload service over HTTP: it lists projects, creates one, and uploads a file in two
 * steps. An upload first asks the service for a ticket, then sends the file to the address and
 * with the headers that the ticket names. The calls share finish(), which turns a missing HTTP
 * status into an exception and leaves judging the status to the caller. The client keeps only its
 * base URL; the token comes with each call.
 */
#include "features/export/zarido/zarido_client.h"

#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "platform/network.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QPointer>
#include <stop_token>
#include <QUrl>
#include <memory>

namespace velto {

namespace {

// A copy of what the callers need from a reply, since the call that owns the reply ends with
// finish().
struct Answer {
    int status = 0;
    QByteArray body;
};

// The service's own calls; the file upload may stall longer (a slow link
// under a large file) before it counts as lost.
constexpr int kCallLimitMs = 30000;
// Two minutes, four times the limit of the other calls.
constexpr int kUploadLimitMs = 120000;

QByteArray bearer(const QString &token) { return QByteArrayLiteral("Bearer ") + token.toUtf8(); }

// Waits for the reply. A reply without any HTTP status is a failure of the
// network; its text names no address (a signed address grants write access).
QCoro::Task<Answer> finish(HttpCallPtr call, const char *what)
{
    // `call` is owned by this coroutine's frame, which keeps the reply referred to below valid
    // until it is copied into the Answer.
    co_await awaitCall(call.get());
    const HttpReply &reply = call->reply();
    if (!reply.status) {
        // An aborted call gets the same text as one that ran out of time.
        if (reply.timedOut() || reply.failure == HttpFailure::aborted)
            throw VeltoError(QString::fromLatin1(what) + QStringLiteral(" timed out"));
        throw VeltoError(QString::fromLatin1(what) + QStringLiteral(" failed: ") + reply.errorName);
    }
    // Any HTTP status counts as an answer here, a 404 or 500 too, so each caller has to test it.
    co_return Answer{*reply.status, reply.body};
}

// Transfers go to the address the ticket names only over https (plain http
// only to this machine, where the development stand-ins listen): a ticket
// naming a local file or any other scheme would have the bounced mix
// written somewhere else. The error names no address.
void checkTransferAddress(const QUrl &url)
{
    if (isHttpsOrLoopbackAddress(url))
        return;
    throw VeltoError(QStringLiteral("The upload ticket's address is not an https address; nothing was sent"));
}

// The same, aborting the request when the stop is asked for meanwhile.
QCoro::Task<Answer> finishUnlessStopped(HttpCallPtr call, const char *what, StopToken stop)
{
    // The call is moved into finish() and destroyed there; the guarded pointer turns a stop that
    // comes later into a no-op.
    QPointer<HttpCall> watched(call.get());
    // If the stop was already asked for, std::stop_callback runs the abort right in its
    // constructor. Otherwise it stays registered until this frame ends.
    std::stop_callback abortOnStop(stop, [watched] {
        if (watched)
            watched->abort();
    });
    // Awaited into a local, so that the callback above stays registered for the whole wait.
    const Answer answer = co_await finish(std::move(call), what);
    co_return answer;
}

QString ticketText(const Json &object, const char *key)
{
    // The tests build on each other: only an object can hold the key, and only a key known to be
    // there may be read from a const object. A null or a number is refused like a missing key.
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        throw VeltoError(QStringLiteral("Upload ticket without \"") + QString::fromLatin1(key) + u'"');
    return QString::fromStdString(object[key].get<std::string>());
}

} // namespace

ZaridoClient::ZaridoClient(QString baseUrl) : m_baseUrl(std::move(baseUrl)) {}

QString ZaridoClient::baseUrl() const { return m_baseUrl; }

// Goes by the ending of the name alone and minds its case: "mix.wav" gives audio/wav, while
// "mix.WAV" or a name without an ending gives the general octet-stream type.
QString ZaridoClient::lookupMimeType(const QString &fileName)
{
    if (fileName.endsWith(QStringLiteral(".wav")))
        return QStringLiteral("audio/wav");
    if (fileName.endsWith(QStringLiteral(".mp3")))
        return QStringLiteral("audio/mpeg");
    if (fileName.endsWith(QStringLiteral(".aiff")) || fileName.endsWith(QStringLiteral(".aif")))
        return QStringLiteral("audio/aiff");
    if (fileName.endsWith(QStringLiteral(".flac")))
        return QStringLiteral("audio/flac");
    return QStringLiteral("application/octet-stream");
}

QCoro::Task<Json> ZaridoClient::listProjects(QString token) const
{
    HttpRequest request;
    request.url = QUrl(baseUrl() + QStringLiteral("/api/v0/projects"));
    request.headers = {{QByteArrayLiteral("Authorization"), bearer(token)},
                       {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
    setTransferLimit(request, kCallLimitMs);
    const Answer answer = co_await finish(startHttp(std::move(request)), "Project list");
    // The error carries the service's own answer text after the status, in the form "HTTP 401:
    // ...".
    if (answer.status != 200)
        throw VeltoError(QStringLiteral("HTTP ") + QString::number(answer.status) + QStringLiteral(": ") +
                         QString::fromUtf8(answer.body));
    const std::optional<Json> list = json::tryParse(answer.body);
    // Guarantees the caller an array, possibly an empty one; its entries are not checked.
    if (!list || !list->is_array())
        throw VeltoError(QStringLiteral("The project list is not a list"));
    co_return *list;
}

QCoro::Task<void> ZaridoClient::createProject(QString name, QString token) const
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(baseUrl() + QStringLiteral("/api/v0/projects"));
    request.headers = {{QByteArrayLiteral("Authorization"), bearer(token)},
                       {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    setTransferLimit(request, kCallLimitMs);
    // Built as JSON rather than by joining strings, so quotes or backslashes in the name are
    // escaped.
    request.body = json::dumpBytes(Json{{"name", name}});
    const Answer answer = co_await finish(startHttp(std::move(request)), "Project creation");
    // Either status counts as created; the answer's body is not read, so the caller learns no
    // project id from here.
    if (answer.status == 200 || answer.status == 201)
        co_return;
    logDebug(QStringLiteral("Errore: ") + QString::number(answer.status) + QStringLiteral(" → ") +
             QString::fromUtf8(answer.body));
    throw VeltoError(QStringLiteral("Failed to create project: ") + QString::number(answer.status));
}

QCoro::Task<void> ZaridoClient::uploadFileToProject(QString projectId, QString token, QString filePath,
                                                    StopToken stop) const
{
    // Tested before the file is opened or anything is sent; later stops are caught by
    // finishUnlessStopped in both steps.
    if (stop.stop_requested())
        throw ZaridoUploadError(QStringLiteral("Upload stopped"));
    const QFileInfo info(filePath);
    // Opened here to find an unreadable file before the service is asked for a ticket, and to
    // learn its size.
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly))
        throw VeltoError(QStringLiteral("Cannot read ") + filePath + QStringLiteral(": ") + file->errorString());
    const QString name = info.fileName();
    const QString type = lookupMimeType(name);
    // This size goes into the ticket request and later into Content-Length, so the file must not
    // change until it is sent.
    const qint64 size = file->size();
    logDebug(QStringLiteral("requesting upload URL for ") + name + QStringLiteral(" (") + type + QStringLiteral(", ") +
             QString::number(size) + QStringLiteral(" bytes)..."));

    HttpRequest ask;
    ask.method = "POST";
    // Encoding keeps the id a single path segment: "a/b" becomes "a%2Fb" instead of adding a level
    // to the path.
    ask.url = QUrl(baseUrl() + QStringLiteral("/api/v0/projects/") +
                   QString::fromLatin1(QUrl::toPercentEncoding(projectId)) + QStringLiteral("/files"));
    ask.headers = {{QByteArrayLiteral("Authorization"), bearer(token)},
                   {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    setTransferLimit(ask, kCallLimitMs);
    ask.body = json::dumpBytes(Json{{"name", name}, {"mimeType", type}, {"size", size}});
    const Answer ticketAnswer = co_await finishUnlessStopped(startHttp(std::move(ask)), "Upload request", stop);
    if (ticketAnswer.status != 200 && ticketAnswer.status != 201) {
        logDebug(QStringLiteral("error in request: ") + QString::number(ticketAnswer.status));
        throw ZaridoUploadError(QStringLiteral("Upload request for ") + name + QStringLiteral(" refused: HTTP ") +
                                QString::number(ticketAnswer.status));
    }

    const std::optional<Json> ticket = json::tryParse(ticketAnswer.body);
    if (!ticket || !ticket->is_object())
        throw VeltoError(QStringLiteral("The upload ticket is not a JSON object"));
    const QString url = ticketText(*ticket, "url");
    // Checked by hand because it is an object, while ticketText accepts strings only; the three
    // texts inside it are then read with ticketText.
    if (!ticket->contains("metadata") || !(*ticket)["metadata"].is_object())
        throw VeltoError(QStringLiteral("Upload ticket without \"metadata\""));
    const Json &metadata = (*ticket)["metadata"];
    const QString contentType = ticketText(*ticket, "contentType");
    const QString destination = ticketText(metadata, "destination");
    const QString projectid = ticketText(metadata, "projectid");
    const QString boxpath = ticketText(metadata, "boxpath");
    const QUrl address(url);
    // Has to come before the transfer is built, as the address is whatever the service answered.
    checkTransferAddress(address);
    // The ticket's texts become headers of the transfer: a line break in one
    // would end its header and add another of the peer's choosing.
    const std::pair<const char *, const QString *> headerTexts[] = {
        {"destination", &destination}, {"projectid", &projectid}, {"boxpath", &boxpath}, {"contentType", &contentType}};
    // The test runs on the UTF-8 bytes, the same form in which the texts are put into the headers
    // below.
    for (const auto &[key, text] : headerTexts)
        if (!isPlainHeaderText(text->toUtf8()))
            throw ZaridoUploadError(QStringLiteral("The upload ticket's \"") + QString::fromLatin1(key) +
                                    QStringLiteral("\" holds a control character; nothing was sent"));
    logDebug(QStringLiteral("upload URL correctly retrieved"));

    HttpRequest put;
    put.method = "PUT";
    put.url = address;
    // The token is left out on purpose of this request: it belongs to the service, while the
    // transfer goes to the address from the ticket.
    put.headers = {{QByteArrayLiteral("x-goog-meta-destination"), destination.toUtf8()},
                   {QByteArrayLiteral("x-goog-meta-projectid"), projectid.toUtf8()},
                   {QByteArrayLiteral("x-goog-meta-boxpath"), boxpath.toUtf8()},
                   {QByteArrayLiteral("Content-Type"), contentType.toUtf8()},
                   {QByteArrayLiteral("Content-Length"), QByteArray::number(size)}};
    setTransferLimit(put, kUploadLimitMs);
    // The file is read as it is sent, never held in memory as a whole; it
    // goes with its call.
    put.bodyFile = filePath;
    // The handle has done its part; the transfer is given the path, not this open file.
    file.reset();
    const Answer sent = co_await finishUnlessStopped(startHttp(std::move(put)), "Upload", stop);
    // Only 200 counts as stored, unlike the ticket request, which also accepts 201.
    if (sent.status == 200) {
        logDebug(QStringLiteral("file correctly uploaded!"));
    } else {
        logDebug(QStringLiteral("upload error: ") + QString::number(sent.status));
        logDebug(QString::fromUtf8(sent.body));
        // The error names the file and the status; the answer's body goes to the log alone.
        throw ZaridoUploadError(QStringLiteral("Upload of ") + name + QStringLiteral(" refused: HTTP ") +
                                QString::number(sent.status));
    }
}

} // namespace velto
