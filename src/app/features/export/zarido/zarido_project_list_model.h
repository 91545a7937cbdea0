#pragma once

#include "core/utils/json.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVector>
#include <optional>

namespace velto {

class ZaridoArtwork;

// The upload service's projects as the library lists them, one row per
// project, keyed by the project's id. The chosen project is kept by its id,
// not by its row: a new list (a refresh, a project created elsewhere) that
// reorders, adds or drops projects keeps it chosen wherever it lands, and
// keeps it when it is missing from the list for now.
//
// A row's picture comes from `artwork` (kept for the program): asking for
// it (PictureRole, Qt::DecorationRole) starts its fetch the first time, and
// the row reports its change when the picture arrives.
class ZaridoProjectListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,         // the name shown ("Unnamed Project" when missing)
        CreatorRole,      // the creator's name ("Unknown creator" when missing)
        ArtworkRole,      // the artwork's address as listed
        PictureRole,      // the artwork as kept (a null pixmap until it has arrived)
        HasPictureRole,   // whether that picture has arrived
        SelectedRole,     // whether this is the chosen project
    };

    explicit ZaridoProjectListModel(ZaridoArtwork *artwork = nullptr, QObject *parent = nullptr);

    // Replaces the list; the chosen project stays chosen by its id.
    void setProjects(const Json &projects);
    int projectCount() const { return int(m_rows.size()); }
    // The row of the project with this id, -1 when not listed.
    int rowOf(const QString &id) const;

    // The chosen project (as the export data holds it). `name` is the name
    // to keep for it while it is not listed.
    void setSelection(const std::optional<QString> &id, const std::optional<QString> &name = std::nullopt);
    // Chooses the row's project, or clears the choice when it is the chosen
    // one already (a second press on the same project).
    void toggle(int row);
    std::optional<QString> selectedId() const { return m_selectedId; }
    // The chosen project's name as listed now, else as it was kept.
    std::optional<QString> selectedName() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // The chosen project changed (by toggle or setSelection).
    void selectionChanged();

private:
    struct Row {
        QString id;
        QString name;
        QString creator;
        QString artwork;
    };
    void emitRowChanged(const std::optional<QString> &id, const QList<int> &roles);
    void pictureArrived(const QString &address);

    QPointer<ZaridoArtwork> m_artwork;
    QVector<Row> m_rows;
    std::optional<QString> m_selectedId;
    std::optional<QString> m_selectedName;
};

} // namespace velto
