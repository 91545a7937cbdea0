#include "features/import/screen/track_selection.h"

#include "state/file_notifier.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"

namespace velto {

TrackSelection::TrackSelection(StateContainer &state, QObject *parent) : QObject(parent), m_state(state) {}

void TrackSelection::select(int row)
{
    auto &tracks = m_state.instrumentNotifierProvider().tracks();
    if (row >= 0 && row < tracks.size())
        tracks[row].setIsSelected(true);
}

void TrackSelection::unselectAll()
{
    for (auto &t : m_state.instrumentNotifierProvider().tracks())
        t.setIsSelected(false);
}

int TrackSelection::selectedCount() const
{
    int n = 0;
    for (const auto &t : std::as_const(m_state.instrumentNotifierProvider()).tracks())
        n += t.isSelected() ? 1 : 0;
    return n;
}

QList<quint64> TrackSelection::selectedKeys() const
{
    QList<quint64> keys;
    for (const auto &t : std::as_const(m_state.instrumentNotifierProvider()).tracks())
        if (t.isSelected())
            keys.append(t.key());
    return keys;
}

void TrackSelection::clickRow(int index, Qt::KeyboardModifiers modifiers)
{
    auto &tracks = m_state.instrumentNotifierProvider().tracks();
    if (index < 0 || index >= tracks.size())
        return;
    if (modifiers & Qt::ShiftModifier) {
        int first = -1;
        for (int i = 0; i < tracks.size() && first < 0; ++i)
            if (tracks[i].isSelected())
                first = i;
        if (first < 0)
            return;
        for (int i = std::min(first, index); i <= std::max(first, index); ++i)
            tracks[i].setIsSelected(true);
    } else if (modifiers & Qt::ControlModifier) {
        tracks[index].setIsSelected(!tracks[index].isSelected());
    } else {
        for (int i = 0; i < tracks.size(); ++i)
            if (i != index)
                tracks[i].setIsSelected(false);
        tracks[index].setIsSelected(!tracks[index].isSelected());
    }
    emit rebuild();
}

void TrackSelection::longPressRow(int index)
{
    auto &tracks = m_state.instrumentNotifierProvider().tracks();
    if (index < 0 || index >= tracks.size())
        return;
    tracks[index].setIsSelected(!tracks[index].isSelected());
    emit rebuild();
}

void TrackSelection::clearSelectionAndEditing()
{
    for (auto &t : m_state.instrumentNotifierProvider().tracks()) {
        t.setIsSelected(false);
        t.selected = false;
    }
    emit rebuild();
}

void TrackSelection::selectAll()
{
    auto &tracks = m_state.instrumentNotifierProvider().tracks();
    for (const auto &t : tracks)
        if (t.selected)
            return;
    for (auto &t : tracks)
        t.setIsSelected(true);
    emit rebuild();
}

QStringList TrackSelection::menuLabels(int selectedCount)
{
    QStringList labels;
    labels << (selectedCount < 2 ? QStringLiteral("Keep original name") : QStringLiteral("Keep original names"));
    labels << (selectedCount <= 1 ? QStringLiteral("Rename") : QStringLiteral("Batch rename"));
    labels << QStringLiteral("Change category");
    labels << (selectedCount < 2 ? QStringLiteral("Delete track") : QStringLiteral("Delete tracks"));
    return labels;
}

void TrackSelection::deleteTracks(int row)
{
    auto &holder = m_state.instrumentNotifierProvider();
    if (selectedCount() == 0)
        select(row);
    QStringList paths;
    for (const auto &t : std::as_const(holder).tracks())
        if (t.isSelected() && t.file)
            paths.append(fileDisplayPath(*t.file));
    holder.removeSelectedInstruments();
    m_state.fileProvider().removeFilesByPath(paths);
    emit rebuild();
}

} // namespace velto
