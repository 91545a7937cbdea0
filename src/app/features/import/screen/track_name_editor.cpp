/*
 * Renames tracks and moves them between categories, writing to the instrument holder and asking
 * for a redraw afterwards. A commit formats the text, journals the old value, changes the track
 * and sends the naming to the backend; undo() reads the journal from its end. Rows are turned into
 * keys before several tracks are changed, as sorting or deleting can shift rows. The coroutines
 * check that the editor still exists after a wait before they touch it again.
 */
#include "features/import/screen/track_name_editor.h"

#include "core/utils/task_spawner.h"
#include "core/utils/text_utils.h"
#include "features/import/processing/track_classifier.h"
#include "features/import/screen/track_selection.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"

#include <QPointer>

namespace velto {

namespace {

QStringList categoryNames(const InstrumentClassList &categories)
{
    QStringList names;
    for (const auto &c : categories)
        names.append(c.name);
    return names;
}

// Takes the old name from the track as it is now, so the entry has to be built before the rename.
Json renameEntry(const Instrument &track, const QString &newName)
{
    return {{"id", track.key()},
            {"type", "rename"},
            {"old_name", track.name.toStdString()},
            {"new_name", newName.toStdString()}};
}

} // namespace

TrackNameEditor::TrackNameEditor(StateContainer &state, TrackSelection &selection, NamingInsert insertNamingRow,
                                 QObject *parent)
    : QObject(parent), m_state(state), m_selection(selection), m_insertNamingRow(std::move(insertNamingRow))
{
}

QString TrackNameEditor::originalName(const QString &oldName, MenuOrigin origin)
{
    // The two menus strip the name by different rules, so the origin has to be passed along.
    if (origin == MenuOrigin::rightClick)
        return stripFileExtension(oldName);
    return removeAudioExtensions(oldName);
}

QCoro::Task<void> TrackNameEditor::insertNaming(QString oldName, QString newName)
{
    // A copy: the editor may go while the insert runs.
    if (const NamingInsert insert = m_insertNamingRow)
        co_await insert(oldName, newName);
}

QCoro::Task<void> TrackNameEditor::keepOriginalNames(int row, MenuOrigin origin)
{
    QPointer<TrackNameEditor> self(this);
    auto &holder = m_state.instrumentNotifierProvider();
    m_selection.select(row);
    // The keys are copied before the loop: the selection or the rows may change during the waits,
    // and a track gone by its turn is skipped.
    const QList<quint64> keys = m_selection.selectedKeys();
    for (const quint64 key : keys) {
        const Instrument *t = std::as_const(holder).track(key);
        if (!t)
            continue;
        // Copied out of the holder, because the pointer may not be valid after the rename and the
        // wait.
        const QString oldName = t->oldName;
        holder.renameTrack(key, originalName(oldName, origin));
        co_await insertNaming(oldName, oldName);
        if (!self)
            co_return;
    }
    m_selection.unselectAll();
    emit rebuild();
}

void TrackNameEditor::changeCategory(int row, int categoryIndex)
{
    const InstrumentClassList categories = m_state.instrumentClassProvider().categories();
    if (categoryIndex < 0 || categoryIndex >= categories.size())
        return;
    const InstrumentClass &category = categories[categoryIndex];
    auto &holder = m_state.instrumentNotifierProvider();
    // The clicked row joins the selection first, so one loop handles it together with the others.
    m_selection.select(row);
    const QList<quint64> keys = m_selection.selectedKeys();
    for (const quint64 key : keys) {
        // The change is made on a copy and written back whole, which leaves the old values at hand
        // for the journal. Each track gets its own entry, so moving three tracks takes three undos
        // to take back.
        Instrument copy = *std::as_const(holder).track(key);
        // The earlier instrument type rides along, so an undo restores the
        // track's label and its place in the type order too.
        appendJournal({{"type", "move"},
                       {"id", copy.key()},
                       {"old_type", copy.type.toStdString()},
                       {"color", copy.color},
                       {"old_instrument_type",
                        copy.instrumentType ? Json(copy.instrumentType->toStdString()) : Json(nullptr)}});
        copy.type = category.name;
        copy.instrumentType = category.name;
        copy.color = category.color;
        holder.updateInstrument(copy);
    }
    // Sorted once, after the loop has moved every track; the loop goes by key and does not depend
    // on the order.
    holder.sortInstrumentsByListOfStrings(categoryNames(categories));
    m_selection.unselectAll();
    emit rebuild();
}

void TrackNameEditor::startEditing(int row)
{
    auto &holder = m_state.instrumentNotifierProvider();
    if (row < 0 || row >= std::as_const(holder).tracks().size())
        return;
    // The edit mark is set before the redraw and the focus request, so the row's field can be
    // shown before it is focused.
    holder.editTrackName(row);
    emit rebuild();
    emit focusNameField(row);
}

void TrackNameEditor::appendJournal(const Json &entry)
{
    auto &holder = m_state.instrumentNotifierProvider();
    // The holder gives and takes the journal as a whole: it is read, extended at the end and
    // stored back. The end is where undo() starts.
    Json journal = holder.undoJournal();
    journal.push_back(entry);
    holder.setUndoJournal(journal);
}

// Takes entries off the end until one can be applied, then stops. With a rename of A followed by a
// rename of a since deleted B, one call drops B's entry, gives A its old name and leaves the
// journal empty.
void TrackNameEditor::undo()
{
    auto &holder = m_state.instrumentNotifierProvider();
    Json journal = holder.undoJournal();
    while (!journal.empty()) {
        const Json entry = journal.back();
        journal.erase(journal.end() - 1);
        const auto id = entry.value("id", Json());
        // An id that is missing or not an unsigned number counts as a track that is gone.
        const Instrument *found = id.is_number_unsigned() ? std::as_const(holder).track(id.get<quint64>()) : nullptr;
        if (!found) {
            // The track was deleted: nothing to give back; try the next one.
            continue;
        }
        Instrument copy = *found;
        const std::string kind = entry.value("type", "");
        if (kind == "rename") {
            // The shortened journal is stored before the track changes, so whatever the change
            // sets off finds this entry already taken.
            holder.setUndoJournal(journal);
            holder.renameTrack(copy.key(), QString::fromStdString(entry.value("old_name", "")));
        } else if (kind == "move") {
            copy.color = entry.value("color", copy.color);
            copy.type = QString::fromStdString(entry.value("old_type", ""));
            // Three cases: a string is restored, a null means the track had no instrument type and
            // clears it, and an entry without the field leaves the present type as it is.
            if (auto it = entry.find("old_instrument_type"); it != entry.end()) {
                if (it->is_string())
                    copy.instrumentType = QString::fromStdString(it->get<std::string>());
                else
                    copy.instrumentType.reset();
            }
            holder.setUndoJournal(journal);
            holder.updateInstrument(copy);
            const InstrumentClassList categories = m_state.instrumentClassProvider().categories();
            // The same category sort as in changeCategory(), followed by the type order, so the
            // restored track finds its place in both.
            holder.sortInstrumentsByListOfStrings(categoryNames(categories));
            holder.sortInstrumentByInstrumentTypes(TrackClassifier::allTypes(categories));
        } else {
            continue;
        }
        emit rebuild();
        return;
    }
    // Reached when no entry could be applied; storing the emptied journal keeps the dropped ones
    // from being tried again.
    holder.setUndoJournal(journal);
}

QString TrackNameEditor::nameText(int row) const
{
    const auto &holder = m_state.instrumentNotifierProvider();
    const auto &tracks = holder.tracks();
    return row >= 0 && row < tracks.size() ? holder.nameText(tracks[row]) : QString();
}

void TrackNameEditor::setNameText(int row, const QString &text)
{
    auto &holder = m_state.instrumentNotifierProvider();
    const auto &tracks = std::as_const(holder).tracks();
    if (row >= 0 && row < tracks.size())
        holder.setNameText(tracks[row], text);
}

int TrackNameEditor::editingRow() const { return m_state.instrumentNotifierProvider().editingRow(); }

bool TrackNameEditor::isEditing(quint64 key) const { return m_state.instrumentNotifierProvider().isEditing(key); }

void TrackNameEditor::cancelEditing(int row)
{
    auto &holder = m_state.instrumentNotifierProvider();
    const auto &tracks = std::as_const(holder).tracks();
    if (row < 0 || row >= tracks.size())
        return;
    const Instrument &track = tracks[row];
    // The text is reset even if the row is not being edited. Editing stops only when it is this
    // track's, so a late cancel from a field that lost the focus does not close the edit of
    // another row.
    holder.setNameText(track, track.name);
    if (holder.isEditing(track.key()))
        holder.stopEditing();
    emit rebuild();
}

QString TrackNameEditor::commitField(int row)
{
    auto &holder = m_state.instrumentNotifierProvider();
    const auto &tracks = std::as_const(holder).tracks();
    if (row < 0 || row >= tracks.size())
        return {};
    // A copy, as the journal needs the old name and the holder the new one. The field's text is
    // set to the formatted name too, which may differ from what was typed.
    Instrument copy = tracks[row];
    const QString committed = formatTrackName(holder.nameText(copy), holder.renamingStyle());
    appendJournal(renameEntry(copy, committed));
    copy.name = committed;
    holder.setNameText(copy, committed);
    holder.updateInstrument(copy);
    // The insert is not waited for, so Tab can move on at once. There is no redraw here;
    // commitAndMove() asks for it.
    spawnGuarded(insertNaming(copy.oldName, committed), QStringLiteral("naming insert"));
    return committed;
}

void TrackNameEditor::commitAndMove(int from, int to)
{
    auto &holder = m_state.instrumentNotifierProvider();
    // The duplicate check resets every name field to its track's name; the
    // text being edited is what gets committed.
    const QString typed = nameText(from);
    holder.checkDuplicates(true);
    setNameText(from, typed);
    commitField(from);
    const auto &tracks = std::as_const(holder).tracks();
    // Past either end nothing is opened: Tab on the last of four rows gives to = 4, Shift+Tab on
    // the first gives -1, and editing simply ends.
    if (to >= 0 && to < tracks.size()) {
        holder.editTrackName(to);
        emit rebuild();
        emit focusNameField(to);
    } else {
        if (from >= 0 && from < tracks.size() && holder.isEditing(tracks[from].key()))
            holder.stopEditing();
        emit rebuild();
    }
}

QCoro::Task<void> TrackNameEditor::submitName(int row, QString text)
{
    QPointer<TrackNameEditor> self(this);
    auto &holder = m_state.instrumentNotifierProvider();
    const auto &tracks = std::as_const(holder).tracks();
    if (row < 0 || row >= tracks.size())
        co_return;
    // From here on the track is followed by its key, and the text comes from the caller, so the
    // duplicate check resetting the name fields does not lose it.
    const quint64 key = tracks[row].key();
    const QString committed = formatTrackName(text, holder.renamingStyle());
    holder.checkDuplicates(true);
    const Instrument edited = *std::as_const(holder).track(key);
    appendJournal(renameEntry(edited, committed));
    if (holder.isEditing(key))
        holder.stopEditing();
    holder.renameTrack(key, committed);

    // With a selection, the tracks in it get the name with a number: "Kick" on two selected tracks
    // makes "Kick 1" and "Kick 2". If the edited track is among them it is renamed twice and has
    // two journal entries. Their new_name lacks the number, which does no harm to undo(), as that
    // reads old_name.
    if (m_selection.selectedCount() > 0) {
        int counter = 1;
        for (const quint64 selected : m_selection.selectedKeys()) {
            appendJournal(renameEntry(*std::as_const(holder).track(selected), committed));
            holder.renameTrack(selected, committed + u' ' + QString::number(counter++));
        }
        m_selection.unselectAll();
        emit rebuild();
    }
    // Looked up again because the numbering may have renamed the edited track too; the backend is
    // sent the name it ended with.
    const Instrument *now = std::as_const(holder).track(key);
    const QString oldName = now ? now->oldName : edited.oldName;
    const QString newName = now ? now->name : committed;
    co_await insertNaming(oldName, newName);
    if (self)
        emit rebuild();
}

} // namespace velto
