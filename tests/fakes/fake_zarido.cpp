/*
 * Answers a client's project, picture and upload requests from memory, through routes the
 * constructor registers. The handlers read the members as each request comes in, so a status,
 * project or picture set later counts from the next request on. An upload takes two requests:
 * ticket() notes the wanted file name under a running number and puts that number into the signed
 * address, and the PUT to that address finds the name again when keepReceived() writes the body.
 * transfers() and artworkRequests() filter the base class's record of requests.
 */
#include "fakes/fake_zarido.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace velto::test {

namespace {
const QString kProjects = QStringLiteral("/api/v0/projects");
const QString kUploads = QStringLiteral("/signed-upload/");
const QString kArtwork = QStringLiteral("/artwork/");
FakeResponse unauthorized() { return FakeResponse::json(Json{{"error", "unauthorized"}}, 401); }
} // namespace

FakeZarido::FakeZarido(QString token) : m_token(std::move(token))
{
    // The login page the program sends the user to: it hands over the token
    // in the "zarido" link, which the browser gives to the program.
    on(QStringLiteral("GET"), kLoginPath, [this](const RecordedRequest &) {
        const QByteArray link = loginLink(m_token).toUtf8();
        const QByteArray page = "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Zarido (development)"
                                "</title></head>\n<body><h1>Zarido: development stand-in</h1>\n"
                                "<p>Development token: <code>" + m_token.toUtf8() + "</code></p>\n"
                                "<p><a href=\"" + link + "\">Back to Velto</a> (" + link + ")</p>\n</body></html>\n";
        return FakeResponse{200, page, "text/html; charset=utf-8", 0};
    });
    on(QStringLiteral("GET"), kProjects, [this](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        // Pictures of this server are listed by their full address.
        Json listed = m_projects;
        // The list is a copy, so m_projects keeps the bare path and the port is filled in only
        // now; addProject() may therefore run before start().
        for (Json &project : listed)
            if (const QString artwork = json::stringOr(project, "artwork"); artwork.startsWith(kArtwork))
                project["artwork"] = (baseUrl() + artwork).toStdString();
        return FakeResponse::json(listed);
    });
    onPrefix(QStringLiteral("GET"), kArtwork, [this](const RecordedRequest &r) {
        return m_artwork.value(r.path.mid(kArtwork.size()), FakeResponse{404, "Not Found", "text/plain", 0});
    });
    on(QStringLiteral("POST"), kProjects, [this](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const auto body = r.jsonBody();
        if (!body || !body->is_object() || !body->contains("name"))
            return FakeResponse::json(Json{{"error", "name missing"}}, 400);
        addProject(json::stringOr(*body, "name"));
        return FakeResponse::json(m_projects.back(), 201);
    });
    onPrefix(QStringLiteral("POST"), kProjects + u'/', [this](const RecordedRequest &r) { return ticket(r); });
    onPrefix(QStringLiteral("PUT"), kUploads, [this](const RecordedRequest &r) {
        // The signature alone opens this address; the bearer token is not looked at.
        if (r.query.queryItemValue(QStringLiteral("signature")) != kSignature)
            return FakeResponse::text("bad signature", 403);
        // Only a status of exactly 200 has the body written out; with 403, say, the client gets
        // "transfer refused" and no file appears, yet the request is still recorded.
        if (m_transferStatus == 200)
            keepReceived(r);
        return FakeResponse::text(m_transferStatus == 200 ? QByteArray() : QByteArray("transfer refused"),
                                  m_transferStatus);
    });
}

QString FakeZarido::loginLink(const QString &token) { return QStringLiteral("velto://zarido?token=") + token; }

bool FakeZarido::authorized(const RecordedRequest &r) const
{
    // Header names are recorded in lower case, hence this spelling. A missing header gives an
    // empty value, which cannot match.
    return r.headers.value(QStringLiteral("authorization")) == (QStringLiteral("Bearer ") + m_token).toUtf8();
}

QString FakeZarido::addProject(const QString &name, const QString &creator, const QString &artwork)
{
    // Numbered by list length: the first project is "p1", the third "p3". This stays unique
    // because projects are added but not removed.
    const QString id = QStringLiteral("p") + QString::number(m_projects.size() + 1);
    m_projects.push_back(Json{{"id", id}, {"name", name}, {"creator", {{"displayName", creator}}}, {"artwork", artwork}});
    return id;
}

QString FakeZarido::artworkPath(const QString &name) { return kArtwork + name; }

void FakeZarido::serveArtwork(const QString &name, FakeResponse answer) { m_artwork.insert(name, std::move(answer)); }

void FakeZarido::serveArtwork(const QString &name, const QColor &colour, QSize size)
{
    serveArtwork(name, FakeResponse{200, png(colour, size), "image/png", 0});
}

int FakeZarido::artworkRequests(const QString &name) const { return int(requestsTo(artworkPath(name)).size()); }

QByteArray FakeZarido::png(const QColor &colour, QSize size)
{
    // This format has an alpha channel, so a see-through colour stays so in the PNG.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

FakeResponse FakeZarido::ticket(const RecordedRequest &r)
{
    if (!authorized(r))
        return unauthorized();
    if (!r.path.endsWith(QStringLiteral("/files")))
        return FakeResponse{404, "Not Found", "text/plain", 0};
    if (m_ticketStatus != 200 && m_ticketStatus != 201)
        return FakeResponse::json(Json{{"error", "refused"}}, m_ticketStatus);
    // For "/api/v0/projects/p2/files" the prefix and its slash go first, leaving "p2/files", then
    // the last six characters, leaving "p2". Whether such a project exists is not checked.
    const QString projectId = r.path.mid(kProjects.size() + 1).chopped(QStringLiteral("/files").size());
    const QString number = QString::number(++m_tickets);
    if (const auto body = r.jsonBody(); body && body->is_object())
        m_ticketNames.insert(number, json::stringOr(*body, "name"));
    const QString url = baseUrl() + kUploads + number + QStringLiteral("?signature=") + kSignature;
    // A null override means none is set. The number and name are already noted by now, so a
    // replaced ticket still uses up a number.
    if (!m_ticketOverride.is_null())
        return FakeResponse::json(m_ticketOverride, m_ticketStatus);
    const Json ticket = {{"url", url},
                         {"contentType", m_ticketType},
                         {"metadata",
                          {{"destination", "projects/" + projectId.toStdString() + "/bounces"},
                           {"projectid", projectId},
                           {"boxpath", "/Bounces"}}}};
    return FakeResponse::json(ticket, m_ticketStatus);
}

void FakeZarido::keepReceived(const RecordedRequest &r) const
{
    if (m_receivedFolder.isEmpty())
        return;
    // Only a plain file name is used; anything else keeps the ticket number.
    const QString number = r.path.mid(kUploads.size());
    QString name = m_ticketNames.value(number);
    // "a/b.wav" fails the comparison, since its file name is "b.wav"; the dot test is needed for
    // "..", which equals its own file name.
    if (name.isEmpty() || QFileInfo(name).fileName() != name || name.startsWith(u'.'))
        name = number;
    QDir().mkpath(m_receivedFolder);
    QFile file(m_receivedFolder + u'/' + name);
    // Two tickets for the same name share one file, which ends up with the later body.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(r.body);
}

QList<RecordedRequest> FakeZarido::transfers() const
{
    QList<RecordedRequest> out;
    // Chosen by method and path alone, so transfers refused for their signature or status are in
    // the list too.
    for (const RecordedRequest &r : requests())
        if (r.method == u"PUT" && r.path.startsWith(kUploads))
            out.append(r);
    return out;
}

} // namespace velto::test
