#pragma once

#include "core/utils/json.h"
#include "features/export/zarido/zarido_artwork.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

// The user's upload-service projects, one list per token, fetched once and
// kept until the lists are invalidated (a new token arrived, the user asked
// for a refresh, a project was created). Watchers listen to invalidated()
// and ask again. The composition root keeps the program's one set of lists.
// The projects' pictures are kept here as well, for every library opened.
class ZaridoProjects : public QObject {
    Q_OBJECT
public:
    explicit ZaridoProjects(QObject *parent = nullptr) : QObject(parent) {}

    // The projects' artwork, kept for the life of these lists (addresses
    // do not depend on the token).
    ZaridoArtwork &artwork() { return m_artwork; }

    // The project list of the token: the kept one, else a new fetch from
    // the service at `baseUrl`. A failed fetch throws, and is kept as well
    // until invalidated.
    QCoro::Task<Json> projects(QString baseUrl, QString token);
    // Drops every kept list; the next request fetches again (and so does a
    // picture that could not be fetched).
    void invalidate();

signals:
    void invalidated();

private:
    struct Entry {
        Json list;
        QString error;
        bool failed = false;
    };
    QHash<QString, Entry> m_kept;
    quint64 m_generation = 0;
    ZaridoArtwork m_artwork;
};

} // namespace velto
