/*
 * Turns a JSON array of projects into list rows and keeps one optional chosen id beside them, so
 * the rows can be replaced without touching the choice. setProjects() swaps the rows inside a
 * model reset; toggle() and setSelection() change the choice, report the affected rows and then
 * emit selectionChanged(). data() works out the selected state on each read by comparing ids, so
 * no row stores a flag. Pictures are asked of the artwork object on read, and its arrived signal
 * comes back through pictureArrived() as a change of the matching rows.
 */
#include "features/export/zarido/zarido_project_list_model.h"

#include "features/export/zarido/zarido_artwork.h"

#include <QPixmap>

namespace velto {

ZaridoProjectListModel::ZaridoProjectListModel(ZaridoArtwork *artwork, QObject *parent)
    : QAbstractListModel(parent), m_artwork(artwork)
{
    if (artwork)
        connect(artwork, &ZaridoArtwork::arrived, this, &ZaridoProjectListModel::pictureArrived);
}

void ZaridoProjectListModel::setProjects(const Json &projects)
{
    // The rows are built before the reset starts, so a view sees either the old list or the whole
    // new one. Input that is not an array ends as an empty list.
    QVector<Row> rows;
    if (projects.is_array()) {
        rows.reserve(qsizetype(projects.size()));
        for (const Json &project : projects) {
            // Only an object can be asked for a key, so any other entry gets an empty creator
            // here.
            const Json creator = project.is_object() ? project.value("creator", Json::object()) : Json::object();
            rows.append(Row{json::stringOr(project, "id"),
                            json::stringOr(project, "name", QStringLiteral("Unnamed Project")),
                            json::stringOr(creator, "displayName", QStringLiteral("Unknown creator")),
                            json::stringOr(project, "artwork")});
        }
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int ZaridoProjectListModel::rowOf(const QString &id) const
{
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].id == id)
            return row;
    return -1;
}

void ZaridoProjectListModel::setSelection(const std::optional<QString> &id, const std::optional<QString> &name)
{
    if (id == m_selectedId && name == m_selectedName)
        return;
    // The old id is held so that both rows report: the one losing the mark and the one getting it.
    // The new values are stored before either signal, since a view may call data() while
    // dataChanged is being sent.
    const std::optional<QString> before = m_selectedId;
    m_selectedId = id;
    m_selectedName = id ? name : std::nullopt;
    emitRowChanged(before, {SelectedRole, Qt::CheckStateRole});
    emitRowChanged(m_selectedId, {SelectedRole, Qt::CheckStateRole});
    emit selectionChanged();
}

void ZaridoProjectListModel::toggle(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const Row &project = m_rows[row];
    if (m_selectedId == project.id)
        setSelection(std::nullopt);
    else
        setSelection(project.id, project.name);
}

std::optional<QString> ZaridoProjectListModel::selectedName() const
{
    if (!m_selectedId)
        return std::nullopt;
    // The listed name wins over the kept one, so a project renamed by a new list shows its new
    // name.
    if (const int row = rowOf(*m_selectedId); row >= 0)
        return m_rows[row].name;
    return m_selectedName;
}

int ZaridoProjectListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ZaridoProjectListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &project = m_rows[index.row()];
    // With nothing chosen this is false for every row, even one with an empty id, because an empty
    // optional equals no string.
    const bool selected = m_selectedId == project.id;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case NameRole:
        return project.name;
    case Qt::AccessibleDescriptionRole:
    case CreatorRole:
        return project.creator;
    case IdRole:
        return project.id;
    case ArtworkRole:
        return project.artwork;
    case SelectedRole:
        return selected;
    case Qt::CheckStateRole:
        // What assistive technology reads as the row's checked state.
        return selected ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
    case PictureRole:
        // The first ask starts the fetch; the row changes when it arrives.
        return m_artwork && !project.artwork.isEmpty() ? m_artwork->picture(project.artwork) : QPixmap();
    case HasPictureRole:
        return m_artwork && m_artwork->status(project.artwork) == ZaridoArtwork::Status::ready;
    default:
        return {};
    }
}

QHash<int, QByteArray> ZaridoProjectListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(NameRole, "name");
    names.insert(CreatorRole, "creator");
    names.insert(ArtworkRole, "artwork");
    names.insert(PictureRole, "picture");
    names.insert(HasPictureRole, "hasPicture");
    names.insert(SelectedRole, "selected");
    return names;
}

void ZaridoProjectListModel::emitRowChanged(const std::optional<QString> &id, const QList<int> &roles)
{
    if (!id)
        return;
    // There is no early exit: rows that share an id all read as selected, so each of them has to
    // report.
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].id == *id)
            emit dataChanged(index(row), index(row), roles);
}

void ZaridoProjectListModel::pictureArrived(const QString &address)
{
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].artwork == address)
            emit dataChanged(index(row), index(row), {Qt::DecorationRole, PictureRole, HasPictureRole});
}

} // namespace velto
