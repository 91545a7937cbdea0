/*
 * Turns clicks, long presses and menu commands on rows of the import list into changes of the
 * track holder. Rows come in as indexes, good only for the list as it stands now, while keys
 * follow a track wherever it moves. The gestures and bulk commands change the holder first and
 * emit rebuild() last, so the redraw finds the new state.
 */
#include "features/import/screen/track_selection.h"

#include "state/file_notifier.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"

namespace velto {

TrackSelection::TrackSelection(StateContainer &state, QObject *parent) : QObject(parent), m_state(state) {}

void TrackSelection::select(int row) { m_state.instrumentNotifierProvider().setTrackSelected(row, true); }

void TrackSelection::unselectAll() { m_state.instrumentNotifierProvider().setAllSelected(false); }

int TrackSelection::selectedCount() const { return m_state.instrumentNotifierProvider().selectedCount(); }

bool TrackSelection::isSelected(quint64 key) const { return m_state.instrumentNotifierProvider().isSelected(key); }

QList<quint64> TrackSelection::selectedKeys() const { return m_state.instrumentNotifierProvider().selectedKeys(); }

void TrackSelection::clickRow(int index, Qt::KeyboardModifiers modifiers)
{
    const auto &holder = std::as_const(m_state.instrumentNotifierProvider());
    // A negative index comes from a row whose key is no longer in the list: nothing changes and no
    // redraw is asked for.
    if (index < 0 || index >= holder.tracks().size())
        return;
    m_state.instrumentNotifierProvider().clickTrack(index, modifiers);
    emit rebuild();
}

void TrackSelection::longPressRow(int index)
{
    auto &holder = m_state.instrumentNotifierProvider();
    const auto &tracks = std::as_const(holder).tracks();
    if (index < 0 || index >= tracks.size())
        return;
    // TrackRow drops the click of the release that ends a long press, so clickRow() does not act
    // on top of this flip.
    holder.setTrackSelected(index, !holder.isSelected(tracks[index].key()));
    emit rebuild();
}

void TrackSelection::clearSelectionAndEditing()
{
    m_state.instrumentNotifierProvider().clearSelectionAndEditing();
    emit rebuild();
}

void TrackSelection::selectAll()
{
    // Not while a name is being edited.
    if (m_state.instrumentNotifierProvider().editingRow() >= 0)
        return;
    m_state.instrumentNotifierProvider().setAllSelected(true);
    emit rebuild();
}

QStringList TrackSelection::menuLabels(int selectedCount)
{
    QStringList labels;
    // 0 and 1 both give the singular, 2 the plural. The row menu takes these labels by position,
    // so their order must stay.
    labels << (selectedCount < 2 ? QStringLiteral("Keep original name") : QStringLiteral("Keep original names"));
    labels << (selectedCount <= 1 ? QStringLiteral("Rename") : QStringLiteral("Batch rename"));
    labels << QStringLiteral("Change category");
    labels << (selectedCount < 2 ? QStringLiteral("Delete track") : QStringLiteral("Delete tracks"));
    return labels;
}

void TrackSelection::deleteTracks(int row)
{
    auto &holder = m_state.instrumentNotifierProvider();
    // With nothing selected and row 2 clicked, row 2 goes; with rows 1 and 4 selected, those go
    // and row 2 stays.
    if (selectedCount() == 0)
        select(row);
    // Gathered before the removal, while the selected tracks are still listed; a track without a
    // file adds no path.
    QStringList paths;
    for (const auto &t : std::as_const(holder).tracks())
        if (holder.isSelected(t.key()) && t.file)
            paths.append(fileDisplayPath(*t.file));
    holder.removeSelectedInstruments();
    m_state.fileProvider().removeFilesByPath(paths);
    emit rebuild();
}

} // namespace velto
