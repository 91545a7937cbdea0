#include "features/import/screen/track_list_controller.h"

#include "core/logging/log.h"
#include "core/utils/task_spawner.h"
#include "core/utils/text_utils.h"
#include "features/import/home_services.h"
#include "features/import/processing/local_server_get.h"
#include "features/import/processing/track_classifier.h"
#include "platform/audio_player.h"
#include "state/file_notifier.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"

#include <QPointer>
#include <cmath>

namespace velto {

namespace {

QStringList categoryNames(const InstrumentClassList &categories)
{
    QStringList names;
    for (const auto &c : categories)
        names.append(c.name);
    return names;
}

Json renameEntry(const Instrument &track, const QString &newName)
{
    return {{"id", track.key()},
            {"type", "rename"},
            {"old_name", track.name.toStdString()},
            {"new_name", newName.toStdString()}};
}

} // namespace

TrackListController::TrackListController(StateContainer &state, AudioPlayer &player, HomeServices services,
                                         QObject *parent)
    : QObject(parent), m_state(state), m_services(std::move(services)), m_player(player),
      m_classifier(new TrackClassifier(state, m_services, this))
{
    connect(&m_player, &AudioPlayer::failed, this, [this](const QString &message) {
        Instrument *t = track(m_previewKey);
        if (!t)
            return;
        logDebug(QStringLiteral("Cannot play ") + t->oldName + QStringLiteral(": ") + message);
        t->isplaying = false;
        t->playbackPositionMs = 0;
        emit playbackFailed(t->oldName, message);
        emit rebuild();
    });
}

TrackListController::~TrackListController()
{
    // A classification run under way finishes on its own: it works on the
    // holders only.
    m_classifier->setParent(nullptr);
    m_classifier->release();
}

Instrument *TrackListController::track(quint64 key)
{
    return m_state.instrumentNotifierProvider().track(key);
}

int TrackListController::rowOf(quint64 key) const
{
    return int(std::as_const(m_state.instrumentNotifierProvider()).indexOfTrack(key));
}

// --- selection --------------------------------------------------------------

void TrackListController::setSelected(int index, bool value)
{
    auto &tracks = m_state.instrumentNotifierProvider().tracks();
    if (index >= 0 && index < tracks.size())
        tracks[index].setIsSelected(value);
}

int TrackListController::selectedCount() const
{
    int n = 0;
    for (const auto &t : std::as_const(m_state.instrumentNotifierProvider()).tracks())
        n += t.isSelected() ? 1 : 0;
    return n;
}

void TrackListController::clickRow(int index, Qt::KeyboardModifiers modifiers)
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

void TrackListController::longPressRow(int index)
{
    auto &tracks = m_state.instrumentNotifierProvider().tracks();
    if (index < 0 || index >= tracks.size())
        return;
    tracks[index].setIsSelected(!tracks[index].isSelected());
    emit rebuild();
}

void TrackListController::clearSelectionAndEditing()
{
    for (auto &t : m_state.instrumentNotifierProvider().tracks()) {
        t.setIsSelected(false);
        t.selected = false;
    }
    emit rebuild();
}

void TrackListController::selectAll()
{
    auto &tracks = m_state.instrumentNotifierProvider().tracks();
    for (const auto &t : tracks)
        if (t.selected)
            return;
    for (auto &t : tracks)
        t.setIsSelected(true);
    emit rebuild();
}

// --- row menu ---------------------------------------------------------------

QStringList TrackListController::menuLabels(int selectedCount)
{
    QStringList labels;
    labels << (selectedCount < 2 ? QStringLiteral("Keep original name") : QStringLiteral("Keep original names"));
    labels << (selectedCount <= 1 ? QStringLiteral("Rename") : QStringLiteral("Batch rename"));
    labels << QStringLiteral("Change category");
    labels << (selectedCount < 2 ? QStringLiteral("Delete track") : QStringLiteral("Delete tracks"));
    return labels;
}

QString TrackListController::originalName(const QString &oldName, MenuOrigin origin)
{
    if (origin == MenuOrigin::rightClick)
        return stripFileExtension(oldName);
    return removeAudioExtensions(oldName);
}

QCoro::Task<void> TrackListController::insertNaming(QString oldName, QString newName)
{
    if (const auto insert = m_services.insertNamingRow)
        co_await insert(oldName, newName);
}

QCoro::Task<void> TrackListController::keepOriginalNames(int row, MenuOrigin origin)
{
    QPointer<TrackListController> self(this);
    auto &holder = m_state.instrumentNotifierProvider();
    setSelected(row, true);
    QList<quint64> keys;
    for (const auto &t : std::as_const(holder).tracks())
        if (t.isSelected())
            keys.append(t.key());
    for (const quint64 key : keys) {
        Instrument *t = track(key);
        if (!t)
            continue;
        Instrument copy = *t;
        copy.name = originalName(copy.oldName, origin);
        holder.setNameText(copy, copy.name);
        holder.updateInstrument(copy);
        const QString oldName = copy.oldName;
        co_await insertNaming(oldName, oldName);
        if (!self)
            co_return;
    }
    for (auto &t : holder.tracks())
        t.setIsSelected(false);
    emit rebuild();
}

void TrackListController::changeCategory(int row, int categoryIndex)
{
    const InstrumentClassList categories = m_state.instrumentClassProvider().categories();
    if (categoryIndex < 0 || categoryIndex >= categories.size())
        return;
    const InstrumentClass &category = categories[categoryIndex];
    auto &holder = m_state.instrumentNotifierProvider();
    setSelected(row, true);
    QList<quint64> keys;
    for (const auto &t : std::as_const(holder).tracks())
        if (t.isSelected())
            keys.append(t.key());
    for (const quint64 key : keys) {
        Instrument copy = *track(key);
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
    holder.sortInstrumentsByListOfStrings(categoryNames(categories));
    for (auto &t : holder.tracks())
        t.setIsSelected(false);
    emit rebuild();
}

void TrackListController::deleteTracks(int row)
{
    auto &holder = m_state.instrumentNotifierProvider();
    if (selectedCount() == 0)
        setSelected(row, true);
    QStringList paths;
    for (const auto &t : std::as_const(holder).tracks())
        if (t.isSelected() && t.file)
            paths.append(fileDisplayPath(*t.file));
    holder.removeSelectedInstruments();
    m_state.fileProvider().removeFilesByPath(paths);
    emit rebuild();
}

void TrackListController::startEditing(int row)
{
    auto &tracks = m_state.instrumentNotifierProvider().tracks();
    if (row < 0 || row >= tracks.size())
        return;
    tracks[row].selected = true;
    emit rebuild();
    emit focusNameField(row);
}

// --- undo -------------------------------------------------------------------

void TrackListController::appendJournal(const Json &entry)
{
    auto &holder = m_state.instrumentNotifierProvider();
    Json journal = holder.undoJournal();
    journal.push_back(entry);
    holder.setUndoJournal(journal);
}

void TrackListController::undo()
{
    auto &holder = m_state.instrumentNotifierProvider();
    Json journal = holder.undoJournal();
    while (!journal.empty()) {
        const Json entry = journal.back();
        journal.erase(journal.end() - 1);
        const auto id = entry.value("id", Json());
        Instrument *found = id.is_number_unsigned() ? track(id.get<quint64>()) : nullptr;
        if (!found) {
            // The track was deleted: nothing to give back; try the next one.
            continue;
        }
        Instrument copy = *found;
        const std::string kind = entry.value("type", "");
        if (kind == "rename") {
            copy.name = QString::fromStdString(entry.value("old_name", ""));
            holder.setNameText(copy, copy.name);
            holder.setUndoJournal(journal);
            holder.updateInstrument(copy);
        } else if (kind == "move") {
            copy.color = entry.value("color", copy.color);
            copy.type = QString::fromStdString(entry.value("old_type", ""));
            if (auto it = entry.find("old_instrument_type"); it != entry.end()) {
                if (it->is_string())
                    copy.instrumentType = QString::fromStdString(it->get<std::string>());
                else
                    copy.instrumentType.reset();
            }
            holder.setUndoJournal(journal);
            holder.updateInstrument(copy);
            const InstrumentClassList categories = m_state.instrumentClassProvider().categories();
            holder.sortInstrumentsByListOfStrings(categoryNames(categories));
            holder.sortInstrumentByInstrumentTypes(TrackClassifier::allTypes(categories));
        } else {
            continue;
        }
        emit rebuild();
        return;
    }
    holder.setUndoJournal(journal);
}

// --- name editing -------------------------------------------------------------

QString TrackListController::nameText(int row) const
{
    const auto &holder = m_state.instrumentNotifierProvider();
    const auto &tracks = holder.tracks();
    return row >= 0 && row < tracks.size() ? holder.nameText(tracks[row]) : QString();
}

void TrackListController::setNameText(int row, const QString &text)
{
    auto &holder = m_state.instrumentNotifierProvider();
    const auto &tracks = std::as_const(holder).tracks();
    if (row >= 0 && row < tracks.size())
        holder.setNameText(tracks[row], text);
}

int TrackListController::editingRow() const
{
    const auto &tracks = std::as_const(m_state.instrumentNotifierProvider()).tracks();
    for (int i = 0; i < tracks.size(); ++i)
        if (tracks[i].selected)
            return i;
    return -1;
}

void TrackListController::cancelEditing(int row)
{
    auto &holder = m_state.instrumentNotifierProvider();
    auto &tracks = holder.tracks();
    if (row < 0 || row >= tracks.size())
        return;
    holder.setNameText(tracks[row], tracks[row].name);
    tracks[row].selected = false;
    emit rebuild();
}

QString TrackListController::commitField(int row)
{
    auto &holder = m_state.instrumentNotifierProvider();
    const auto &tracks = std::as_const(holder).tracks();
    if (row < 0 || row >= tracks.size())
        return {};
    Instrument copy = tracks[row];
    const QString committed = formatTrackName(holder.nameText(copy), holder.renamingStyle());
    appendJournal(renameEntry(copy, committed));
    copy.name = committed;
    holder.setNameText(copy, committed);
    holder.updateInstrument(copy);
    spawnGuarded(insertNaming(copy.oldName, committed), QStringLiteral("naming insert"));
    return committed;
}

void TrackListController::commitAndMove(int from, int to)
{
    auto &holder = m_state.instrumentNotifierProvider();
    // The duplicate check resets every name field to its track's name; the
    // text being edited is what gets committed.
    const QString typed = nameText(from);
    holder.checkDuplicates(true);
    setNameText(from, typed);
    commitField(from);
    auto &tracks = holder.tracks();
    if (to >= 0 && to < tracks.size()) {
        for (int i = 0; i < tracks.size(); ++i)
            tracks[i].selected = i == to;
        emit rebuild();
        emit focusNameField(to);
    } else {
        if (from >= 0 && from < tracks.size())
            tracks[from].selected = false;
        emit rebuild();
    }
}

QCoro::Task<void> TrackListController::submitName(int row, QString text)
{
    QPointer<TrackListController> self(this);
    auto &holder = m_state.instrumentNotifierProvider();
    if (row < 0 || row >= holder.tracks().size())
        co_return;
    const quint64 key = holder.tracks()[row].key();
    const QString committed = formatTrackName(text, holder.renamingStyle());
    holder.checkDuplicates(true);
    Instrument edited = *track(key);
    appendJournal(renameEntry(edited, committed));
    edited.name = committed;
    edited.selected = false;
    holder.setNameText(edited, committed);
    holder.updateInstrument(edited);

    if (selectedCount() > 0) {
        int counter = 1;
        for (auto &t : holder.tracks()) {
            if (!t.isSelected())
                continue;
            appendJournal(renameEntry(t, committed));
            t.name = committed + u' ' + QString::number(counter++);
            holder.setNameText(t, t.name);
            t.setIsSelected(false);
        }
        emit rebuild();
    }
    const Instrument *now = track(key);
    const QString oldName = now ? now->oldName : edited.oldName;
    const QString newName = now ? now->name : edited.name;
    co_await insertNaming(oldName, newName);
    if (self)
        emit rebuild();
}

// --- preview ------------------------------------------------------------------

void TrackListController::startPlayback(quint64 key)
{
    // The player's reports run listeners at once, which may take this
    // controller away.
    QPointer<TrackListController> self(this);
    const Instrument *t = track(key);
    if (!t || !t->file)
        return;
    const QString path = fileDisplayPath(*t->file);
    const double stored = t->playbackPositionMs.value_or(0);
    m_previewKey = key;
    m_player.setSource(path);
    const qint64 position = qRound64(stored);
    if (self && position > 0)
        m_player.seek(position);
    if (self)
        m_player.resume();
}

void TrackListController::pausePlayback(quint64 key)
{
    if (const auto position = m_player.position())
        if (Instrument *t = track(key))
            t->playbackPositionMs = double(*position);
    m_player.pause();
}

Instrument *TrackListController::previewTrack(int row)
{
    auto &tracks = m_state.instrumentNotifierProvider().tracks();
    if (row < 0 || row >= tracks.size())
        return nullptr;
    Instrument &t = tracks[row];
    if (t.samples.isEmpty())
        spawnGuarded(fetchWave(1000, t.key()), QStringLiteral("waveform fetch"));
    return &t;
}

QCoro::Task<void> TrackListController::togglePlay(int row)
{
    QPointer<TrackListController> self(this);
    Instrument *picked = previewTrack(row);
    if (!picked)
        co_return;
    Instrument &t = *picked;
    const quint64 key = t.key();
    t.isplaying = !t.isplaying;
    if (t.isplaying) {
        t.isopened = true;
        startPlayback(key);
    } else {
        pausePlayback(key);
    }
    if (!self)
        co_return;
    for (auto &other : m_state.instrumentNotifierProvider().tracks())
        if (other.key() != key)
            other.isplaying = false;
    emit rebuild();
}

QCoro::Task<void> TrackListController::toggleExpand(int row)
{
    QPointer<TrackListController> self(this);
    Instrument *picked = previewTrack(row);
    if (!picked)
        co_return;
    Instrument &t = *picked;
    const quint64 key = t.key();
    t.isopened = !t.isopened;
    t.isplaying = t.isopened;
    if (t.isopened)
        startPlayback(key);
    else
        pausePlayback(key);
    if (!self)
        co_return;
    for (auto &other : m_state.instrumentNotifierProvider().tracks()) {
        if (other.key() != key) {
            other.isopened = false;
            other.isplaying = false;
        }
    }
    emit rebuild();
}

void TrackListController::playbackFinished(quint64 key)
{
    if (Instrument *t = track(key)) {
        t->playbackPositionMs = 0;
        t->isplaying = false;
    }
    emit rebuild();
}

void TrackListController::playbackSeeked(quint64 key, double positionMs)
{
    if (Instrument *t = track(key))
        t->playbackPositionMs = positionMs;
    emit rebuild();
}

QCoro::Task<void> TrackListController::fetchWave(int points, quint64 key)
{
    QPointer<TrackListController> self(this);
    const Instrument *t = track(key);
    if (!t)
        co_return;
    const QString path = t->originalFilePath ? *t->originalFilePath : (t->file ? fileDisplayPath(*t->file) : QString());
    const QString encoded = encodeUriComponent(path);
    for (const int count : {points, points * 10, points * 30}) {
        QList<double> samples;
        try {
            const QString query =
                QStringLiteral("/wave?filename=") + encoded + QStringLiteral("&num_points=") + QString::number(count);
            const Json reply = co_await localServerGetJson(query);
            const auto wave = reply.is_object() ? reply.find("wave") : reply.end();
            if (!reply.is_object() || wave == reply.end() || !wave->is_array())
                co_return;
            samples.reserve(qsizetype(wave->size()));
            for (const auto &v : *wave) {
                if (!v.is_number())
                    co_return;
                samples.append(v.get<double>());
            }
        } catch (const std::exception &) {
            co_return; // the passes so far stay
        }
        if (!self)
            co_return;
        Instrument *current = track(key);
        if (!current)
            co_return;
        current->samples = std::move(samples);
        emit rebuild();
    }
}

} // namespace velto
