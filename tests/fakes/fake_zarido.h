#pragma once

#include "fakes/http_fake_server.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

namespace velto::test {

// The upload service on loopback: the project list and project creation
// under "/api/v0/projects" for one accepted token, upload tickets under
// "/api/v0/projects/<id>/files", and the signed upload address itself
// ("/signed-upload/<n>?signature=..."), which keeps every file sent to it
// with the request's headers. Requests with another bearer token get 401.
// Its login page ("/login") shows the token and the "zarido" link that
// hands it to the program. It serves the projects' pictures as well
// ("/artwork/<name>", open to all, as a picture host is) and counts each
// request for one.
class FakeZarido : public HttpFakeServer {
public:
    static inline const QString kToken = QStringLiteral("zr-token-7f3a");
    static inline const QString kLoginPath = QStringLiteral("/login");
    // "velto://zarido?token=<token>".
    static QString loginLink(const QString &token);
    // The query part of every signed address (a secret, like the token).
    static inline const QString kSignature = QStringLiteral("sig-0c9e21");

    explicit FakeZarido(QString token = kToken);

    // Adds a project to the list; returns its id. An artwork that is a path
    // of this server ("/artwork/...") is listed as its full address.
    QString addProject(const QString &name, const QString &creator = QStringLiteral("Ada"),
                       const QString &artwork = {});

    // The path of the picture `name`.
    static QString artworkPath(const QString &name);
    // Serves the picture `name` with `answer`: a PNG, or what a test needs
    // (a failing status, bytes that are no picture, a held answer).
    void serveArtwork(const QString &name, FakeResponse answer);
    // Serves a PNG of one colour.
    void serveArtwork(const QString &name, const QColor &colour, QSize size = {64, 64});
    // How many requests asked for the picture `name`.
    int artworkRequests(const QString &name) const;
    // A PNG of one colour.
    static QByteArray png(const QColor &colour, QSize size = {64, 64});
    const Json &projects() const { return m_projects; }

    // The ticket's type (default "audio/wav") and metadata, the status of the
    // ticket request (default 200) and of the transfer (default 200).
    void setTicketContentType(const QString &type) { m_ticketType = type; }
    void setTicketStatus(int status) { m_ticketStatus = status; }
    void setTransferStatus(int status) { m_transferStatus = status; }
    // The ticket as sent, replacing the one built from the request.
    void setTicket(const Json &ticket) { m_ticketOverride = ticket; }

    // Every transfer that reached the signed address.
    QList<RecordedRequest> transfers() const;
    // Each accepted transfer is also written into `folder`, under the file
    // name its ticket was asked for (the standalone fake's received files).
    void keepReceivedFilesIn(const QString &folder) { m_receivedFolder = folder; }

private:
    bool authorized(const RecordedRequest &r) const;
    FakeResponse ticket(const RecordedRequest &r);
    void keepReceived(const RecordedRequest &r) const;

    QString m_token;
    Json m_projects = Json::array();
    QString m_ticketType = QStringLiteral("audio/wav");
    int m_ticketStatus = 200;
    int m_transferStatus = 200;
    Json m_ticketOverride;
    int m_tickets = 0;
    QMap<QString, QString> m_ticketNames; // ticket number -> file name
    QString m_receivedFolder;
    QMap<QString, FakeResponse> m_artwork; // name -> answer
};

} // namespace velto::test
