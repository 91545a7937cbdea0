#pragma once

#include "core/models/instrument.h"

#include <QObject>
#include <qcoro/qcorotask.h>

namespace velto {

class StateContainer;
class AudioPlayer;

// The preview of the import track list's tracks: playing, pausing and
// expanding a row, the player's reports, and the waveform fetched from the
// local server. It changes the tracks and asks the list to redraw with
// rebuild().
class TrackPreview : public QObject {
    Q_OBJECT
public:
    TrackPreview(StateContainer &state, AudioPlayer &player, QObject *parent = nullptr);

    AudioPlayer &player() { return m_player; }

    QCoro::Task<void> togglePlay(int row);
    QCoro::Task<void> toggleExpand(int row);
    void startPlayback(quint64 key);
    void pausePlayback(quint64 key);
    // The scrubber's reports.
    void playbackFinished(quint64 key);
    void playbackSeeked(quint64 key, double positionMs);
    // The three passes of the waveform of one track.
    QCoro::Task<void> fetchWave(int points, quint64 key);

signals:
    void rebuild();
    // The previewed file could not be played; its play head has stopped.
    void playbackFailed(const QString &displayName, const QString &message);

private:
    Instrument *track(quint64 key);
    // The track of a list row about to be previewed (null for a row out of
    // range); its waveform fetch starts when it has none yet.
    Instrument *previewTrack(int row);

    StateContainer &m_state;
    AudioPlayer &m_player;
    quint64 m_previewKey = 0; // the track last handed to the player
};

} // namespace velto
