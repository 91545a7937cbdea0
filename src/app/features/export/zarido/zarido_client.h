#pragma once

#include "core/utils/json.h"
#include "core/utils/stop_token.h"

#include <QString>
#include "core/utils/errors.h"
#include <qcoro/qcorotask.h>

namespace velto {

// The upload service's web API: the user's projects and the upload of a
// bounced file. Every request carries the user's token as a bearer token.
// Neither the token nor the signed upload address a ticket holds is ever
// part of a log line or an error text.
// An upload that did not arrive.
class ZaridoUploadError : public VeltoError {
public:
    using VeltoError::VeltoError;
};

class ZaridoClient {
public:
    // The API base address: the deployment's zaridoBaseApiUrl.
    explicit ZaridoClient(QString baseUrl);

    // GET /api/v0/projects. Status 200: the decoded list. Anything else
    // throws "HTTP <status>: <body>".
    QCoro::Task<Json> listProjects(QString token) const;
    // POST /api/v0/projects {"name"}. Status 200 or 201: done; anything else
    // throws "Failed to create project: <status>".
    QCoro::Task<void> createProject(QString name, QString token) const;
    // Asks for an upload ticket for the file, then sends the file's bytes
    // (streamed from disk) to the ticket's address with its metadata
    // headers. Fails when the file did not arrive: a refused request or
    // transfer (logged with its status as well), a missing file, a network
    // failure, a ticket of the wrong shape, a transfer over its limit, or a
    // stop (the transfer is aborted). No failure text holds the token or
    // the signed address.
    QCoro::Task<void> uploadFileToProject(QString projectId, QString token, QString filePath,
                                          StopToken stop = {}) const;

    // The announced type of a file, by the end of its name (case-sensitive).
    static QString lookupMimeType(const QString &fileName);

private:
    QString baseUrl() const;

    QString m_baseUrl;
};

} // namespace velto
