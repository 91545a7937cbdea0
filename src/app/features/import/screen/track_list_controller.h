#pragma once

// What the import track list does, apart from drawing it: the row
// selection, the row menu's actions, the undo journal, the editing of track
// names and the preview of a track. The list widget and its tiles call it;
// it changes the holders and asks the widget to redraw with rebuild().

#include "core/models/instrument.h"
#include "core/utils/json.h"

#include "features/import/home_services.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace velto {

class StateContainer;
class TrackClassifier;
class AudioPlayer;

// Which of the two menus a "Keep original name" came from.
enum class MenuOrigin { rightClick, moreButton };

class TrackListController : public QObject {
    Q_OBJECT
public:
    TrackListController(StateContainer &state, AudioPlayer &player, HomeServices services = {},
                        QObject *parent = nullptr);
    ~TrackListController() override;

    StateContainer &state() { return m_state; }
    TrackClassifier &classifier() { return *m_classifier; }
    AudioPlayer &player() { return m_player; }

    // --- selection ------------------------------------------------------
    // A click on a row: Shift extends from the first selected row, Cmd
    // toggles the row, a plain click selects only that row (or clears it).
    void clickRow(int index, Qt::KeyboardModifiers modifiers);
    void longPressRow(int index);
    // A click in the list area outside the rows.
    void clearSelectionAndEditing();
    // Cmd+A: every row, unless a name is being edited.
    void selectAll();
    int selectedCount() const;

    // --- row menu -------------------------------------------------------
    // The entries' labels for `selectedCount` selected rows, in menu order.
    static QStringList menuLabels(int selectedCount);
    // The name "Keep original name" gives a track dropped as `oldName`.
    static QString originalName(const QString &oldName, MenuOrigin origin);

    QCoro::Task<void> keepOriginalNames(int row, MenuOrigin origin);
    void changeCategory(int row, int categoryIndex);
    void deleteTracks(int row);
    // Marks the row's name as being edited.
    void startEditing(int row);

    // Cmd+Z: undoes the newest journal entry whose track is still listed;
    // entries of deleted tracks are dropped on the way.
    void undo();

    // --- name editing ---------------------------------------------------
    // The field's text back to the name, editing ends; nothing committed.
    void cancelEditing(int row);
    // Commits the row's field text; returns the committed name.
    QString commitField(int row);
    // Tab (to = row + 1) and Shift+Tab (to = row - 1).
    void commitAndMove(int from, int to);
    // Enter with the submitted text.
    QCoro::Task<void> submitName(int row, QString text);
    // The text in a row's name field.
    QString nameText(int row) const;
    void setNameText(int row, const QString &text);
    // The row whose name is being edited, or -1.
    int editingRow() const;

    // --- preview --------------------------------------------------------
    QCoro::Task<void> togglePlay(int row);
    QCoro::Task<void> toggleExpand(int row);
    void startPlayback(quint64 key);
    void pausePlayback(quint64 key);
    // The scrubber's reports.
    void playbackFinished(quint64 key);
    void playbackSeeked(quint64 key, double positionMs);
    // The three passes of the waveform of one track.
    QCoro::Task<void> fetchWave(int points, quint64 key);

    // The track with the key, or null.
    Instrument *track(quint64 key);
    int rowOf(quint64 key) const;

signals:
    void rebuild();
    // The previewed file could not be played; its play head has stopped.
    void playbackFailed(const QString &displayName, const QString &message);
    // A row's name field should take the keyboard focus and select all.
    void focusNameField(int row);

private:
    // The track of a list row about to be previewed (null for a row out of
    // range); its waveform fetch starts when it has none yet.
    Instrument *previewTrack(int row);
    void setSelected(int index, bool value);
    void appendJournal(const Json &entry);
    QCoro::Task<void> insertNaming(QString oldName, QString newName);

    StateContainer &m_state;
    HomeServices m_services;
    AudioPlayer &m_player;
    TrackClassifier *m_classifier;
    quint64 m_previewKey = 0; // the track last handed to the player
};

} // namespace velto
