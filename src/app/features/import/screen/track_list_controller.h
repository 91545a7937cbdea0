#pragma once

// What the import track list does, apart from drawing it, in three parts:
// the row selection, the name editing with its undo journal, and the preview
// of a track. The list widget and its tiles call the parts; each changes the
// holders and asks the widget to redraw with rebuild().

#include "core/models/instrument.h"
#include "features/import/home_services.h"
#include "features/import/screen/track_name_editor.h"
#include "features/import/screen/track_preview.h"
#include "features/import/screen/track_selection.h"

#include <QObject>

namespace velto {

class StateContainer;
class TrackClassifier;
class AudioPlayer;

// Holds the parts of the track list's work and the classifier, and passes
// on their redraw requests.
class TrackListController : public QObject {
    Q_OBJECT
public:
    TrackListController(StateContainer &state, AudioPlayer &player, HomeServices services = {},
                        QObject *parent = nullptr);
    ~TrackListController() override;

    StateContainer &state() { return m_state; }
    TrackClassifier &classifier() { return *m_classifier; }
    AudioPlayer &player() { return m_preview.player(); }

    TrackSelection &selection() { return m_selection; }
    TrackNameEditor &names() { return m_names; }
    TrackPreview &preview() { return m_preview; }

    // The track with the key, or null.
    const Instrument *track(quint64 key) const;
    int rowOf(quint64 key) const;

signals:
    void rebuild();
    // The previewed file could not be played; its play head has stopped.
    void playbackFailed(const QString &displayName, const QString &message);
    // A row's name field should take the keyboard focus and select all.
    void focusNameField(int row);

private:
    StateContainer &m_state;
    HomeServices m_services;
    TrackSelection m_selection;
    TrackNameEditor m_names;
    TrackPreview m_preview;
    TrackClassifier *m_classifier;
};

} // namespace velto
